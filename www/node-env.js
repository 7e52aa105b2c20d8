// Under Node.js the game reads the shell's environment (STARWAKE_ASSETS, where the assets lie);
// emscripten otherwise gives it a made-up one.
Module['preRun'] = (Module['preRun'] || []).concat(function() {
  for (var name in process.env) ENV[name] = process.env[name];
});
