// The page's speech synthesis for WebTextToSpeech.h. Each text gets a number, so that the end of
// a text that was cancelled does not end the one that replaced it. Without speech synthesis
// (node, an old browser) speaking reports that nothing can be read.
mergeInto(LibraryManager.library, {
  saude_tts_speak__sig: 'ii',
  saude_tts_speak: function(text) {
    if (typeof speechSynthesis === 'undefined' || typeof SpeechSynthesisUtterance === 'undefined')
      return 0;
    const state = Module.saudeTts || (Module.saudeTts = {next: 1, current: 0});
    speechSynthesis.cancel();
    const utterance = new SpeechSynthesisUtterance(UTF8ToString(text));
    utterance.lang = 'pt-BR';
    const number = state.next++;
    state.current = number;
    utterance.onend = utterance.onerror = function() {
      if (state.current === number) state.current = 0;
    };
    speechSynthesis.speak(utterance);
    return 1;
  },
  saude_tts_stop__sig: 'v',
  saude_tts_stop: function() {
    if (Module.saudeTts) Module.saudeTts.current = 0;
    if (typeof speechSynthesis !== 'undefined') speechSynthesis.cancel();
  },
  saude_tts_speaking__sig: 'i',
  saude_tts_speaking:
      function() { return Module.saudeTts && Module.saudeTts.current !== 0 ? 1 : 0; },
});
