// The worker's side of the page's messages (a --pre-js of saude-recogniser): each is a camera
// frame, {rgb: Uint8Array, width, height, index, opening, seconds}, recognised at once. The
// page sends one only after "ready" and the answer to the one before.
self.onmessage = function (e) {
  const frame = e.data;
  const at = Module._saude_recogniser_buffer(frame.rgb.length);
  HEAPU8.set(frame.rgb, at);
  Module._saude_recogniser_frame(frame.width, frame.height, frame.index, frame.opening,
                                 frame.seconds);
};
