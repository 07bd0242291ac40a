// The page's half of WebAudioOutput (a --js-library): one AudioContext whose ScriptProcessorNode
// pulls each buffer from the output's mix (saude_web_audio_pull), on the page's thread, since the
// build has no threads for an AudioWorklet to share memory with. The context is resumed by the
// first touch, click or key, as browsers start sound only after a gesture.
mergeInto(LibraryManager.library, {
  $saudeAudio: {context: null, node: null, buffer: 0, resume: null},

  saude_web_audio_open__deps: ['$saudeAudio', 'malloc'],
  saude_web_audio_open: function (output, channels, frames) {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return 0;
    let context;
    try {
      context = new Context({latencyHint: 'interactive'});
    } catch (error) {
      return 0;
    }
    const node = context.createScriptProcessor(frames, 0, channels);
    const buffer = _malloc(frames * channels * 4);
    node.onaudioprocess = function (event) {
      const out = event.outputBuffer;
      const n = Math.min(out.length, frames);
      // When this buffer will be heard: the node's own buffering and the device's latency.
      const ahead = Math.max(0, event.playbackTime - context.currentTime) +
                    (context.outputLatency || context.baseLatency || 0);
      Module['_saude_web_audio_pull'](output, buffer, n, ahead);
      const mixed = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + n * channels);
      for (let c = 0; c < out.numberOfChannels; ++c) {
        const data = out.getChannelData(c);
        const from = Math.min(c, channels - 1);
        for (let i = 0; i < n; ++i) data[i] = mixed[i * channels + from];
      }
    };
    node.connect(context.destination);
    const resume = function () {
      if (context.state === 'suspended') context.resume();
    };
    for (const type of ['touchend', 'mousedown', 'keydown']) {
      window.addEventListener(type, resume, {capture: true});
    }
    saudeAudio.context = context;
    saudeAudio.node = node;
    saudeAudio.buffer = buffer;
    saudeAudio.resume = resume;
    Module['saudeAudioContext'] = context;
    return context.sampleRate;
  },

  saude_web_audio_close__deps: ['$saudeAudio', 'free'],
  saude_web_audio_close: function () {
    if (!saudeAudio.context) return;
    saudeAudio.node.onaudioprocess = null;
    saudeAudio.node.disconnect();
    for (const type of ['touchend', 'mousedown', 'keydown']) {
      window.removeEventListener(type, saudeAudio.resume, {capture: true});
    }
    saudeAudio.context.close();
    _free(saudeAudio.buffer);
    saudeAudio.context = null;
    delete Module['saudeAudioContext'];
  },
});
