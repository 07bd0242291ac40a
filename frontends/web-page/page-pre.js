// ICU reads its data from the page's package (/icu), not from the build's folder.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  ENV['ICU_DATA'] = '/icu';
});
