// The page around the app's program (saude-web.js, loaded after this): it fills the data folder
// from IndexedDB, starts the app with the page's origin, makes the browser's back the app's
// back key, hands the on-screen keyboard's text to the focused field, fetches the book scenes'
// package once the menu is drawn, and gives tests and scripts window.saude:
//
//   await saude.ready;                      // the first frame is drawn
//   const {out, error} = saude.command('dump');
//   saude.frames;                           // frames drawn so far
var Module = (function () {
  const canvas = document.getElementById('canvas');
  const keyboard = document.getElementById('keyboard');
  let drawn;
  let failed;
  let started = false;
  const ready = new Promise((resolve, reject) => {
    drawn = resolve;
    failed = reject;
  });
  const module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };

  // The browser's back leaves nothing: it is the app's back key, and the entry left is put back.
  function holdHistory() {
    history.pushState({saude: true}, '');
  }
  window.addEventListener('popstate', () => {
    module._saude_page_back();
    holdHistory();
  });
  // The app quit (the back key on its menu): the page before this one is shown, past the entry
  // held; opened first, the page has none, and the app goes on.
  module['saudeQuit'] = function () {
    history.go(-2);
  };

  // The keyboard's field stays empty: what is typed goes to the app at once; a word being
  // composed goes once it is done.
  function sendTyped() {
    const text = keyboard.value;
    keyboard.value = '';
    if (text) module.ccall('saude_page_type', null, ['string'], [text]);
  }
  keyboard.addEventListener('input', (event) => {
    if (!event.isComposing) sendTyped();
  });
  keyboard.addEventListener('compositionend', sendTyped);
  keyboard.addEventListener('keydown', (event) => {
    if (event.key === 'Backspace' && !keyboard.value) {
      module._saude_page_backspace();
      event.preventDefault();
    } else if (event.key === 'Enter') {
      sendTyped();
      module._saude_page_enter();
      event.preventDefault();
    }
  });
  // Called by the program when a field takes the selection or loses it.
  module['saudeKeyboard'] = function (shown) {
    if (shown) {
      keyboard.focus({preventScroll: true});
    } else {
      keyboard.blur();
    }
  };

  module['saudeFirstFrame'] = function () {
    console.log('saude: first frame');
    drawn();
    const books = document.createElement('script');
    books.src = 'books.js';
    document.body.appendChild(books);
  };

  module['onRuntimeInitialized'] = async function () {
    try {
      await module.openDataFolder('saude', '/dados');
    } catch (error) {
      console.error('saude: ' + error.message + '; the data stays in this page only');
    }
    holdHistory();
    if (module.ccall('saude_page_start', 'number', ['string'], [location.origin]) !== 0) {
      const reason = module.UTF8ToString(module._saude_page_error());
      console.error('saude: ' + reason);
      failed(new Error(reason));
      return;
    }
    started = true;
  };

  window.saude = {
    ready: ready,
    // The console's line on the running app: what it printed, and its error line if it failed.
    command(line) {
      const status = module.ccall('saude_page_command', 'number', ['string'], [String(line)]);
      return {
        out: module.UTF8ToString(module._saude_page_output()),
        error: status === 0 ? null : module.UTF8ToString(module._saude_page_error()),
      };
    },
    get frames() {
      return started ? module._saude_page_frames() : 0;
    },
  };
  return module;
})();
