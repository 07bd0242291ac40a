// The console's driver, appended to the wasm console's JavaScript (--post-js): on the page's
// window, and on node's globalThis, as `saude`.
//
//   await saude.start(['--data-dir', '/tmp/saude', '--now', '2026-03-05 14:07']);
//   const screen = await saude.command('show');
//
// Each call waits for the calls made before it: lines never interleave, even when a line
// (settle) lets the event loop run while it waits for the network.
(function () {
  let ready;
  const started = new Promise((resolve) => { ready = resolve; });
  if (runtimeInitialized) {
    ready();
  } else {
    const before = Module['onRuntimeInitialized'];
    Module['onRuntimeInitialized'] = function () {
      if (before) before();
      ready();
    };
  }

  let last = started;
  function inTurn(run) {
    const turn = last.then(run);
    last = turn.catch(() => {});
    return turn;
  }

  // The console's error line, with what the line printed before it failed.
  function failure(output) {
    const error = new Error(UTF8ToString(_saude_error()));
    error.output = output;
    return error;
  }

  globalThis['saude'] = {
    // Starts the app with the console's options (all but --script), ending a run started
    // before; resolves with what the app printed as it started, or rejects with the console's
    // error for wrong options. The environment's variables are added to the program's (in
    // node: node's own by default).
    start(args = [], environment = ENVIRONMENT_IS_NODE ? process.env : {}) {
      return inTurn(() => {
        for (const [name, value] of Object.entries(environment)) {
          ccall('saude_set_environment', null, ['string', 'string'], [name, String(value)]);
        }
        for (const argument of args) {
          ccall('saude_add_argument', null, ['string'], [String(argument)]);
        }
        if (_saude_start() !== 0) throw failure('');
        return UTF8ToString(_saude_output());
      });
    },
    // Runs one line; resolves with what the console prints for it, or rejects with its error
    // line ("error: line N: ...", lines counted from the start as in a script).
    command(line) {
      return inTurn(async () => {
        const status = await ccall('saude_command', 'number', ['string'], [String(line)],
                                   {async: true});
        const output = UTF8ToString(_saude_output());
        if (status !== 0) throw failure(output);
        return output;
      });
    },
  };
})();
