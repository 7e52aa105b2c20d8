// The page's side of Starwake as a phone app: what the game asks of its host in a browser
// (src/platform/sdl/WebHost.cpp reads Module.app), and what a phone expects of an app.
//  - progress: /data kept in IndexedDB, written after every save, again when the page is hidden
//    or left, a failed write retried until it lands and logged each time;
//  - persistent storage asked for once a level is won;
//  - the safe-area insets (notch, home bar) measured for the game's layout, and every change of
//    them or of the window's shape counted, so the game refits at once;
//  - the screen held awake while a level runs;
//  - the browser's back: the game goes back in itself (pause, close a panel) and only the main
//    menu lets the player leave;
//  - sound resumed inside the first touch itself, with a "tap to start" veil while a browser
//    still holds it;
//  - an installed app's offline copy (sw.js), its updates taken at the next start;
//  - one page at a time writing the progress: the one opened last.
"use strict";

const StarwakeApp = (() => {
  const app = {
    insets: [0, 0, 0, 0],  // CSS pixels: top, right, bottom, left
    layoutSerial: 0,
    storage: 0,            // 0 not known, 1 persistent, 2 the browser may clear it
  };
  const log = (text) => console.log("starwake: " + text);
  const warn = (text) => console.warn("starwake: " + text);

  // --- the safe area ------------------------------------------------------------------------
  // A hidden box padded by the insets; the custom properties let a test stand in for a notch.
  const probe = document.createElement("div");
  probe.id = "safe-area-probe";
  function measureInsets() {
    if (!probe.isConnected) document.body.append(probe);
    const style = getComputedStyle(probe);
    const sides = ["paddingTop", "paddingRight", "paddingBottom", "paddingLeft"]
      .map((side) => parseFloat(style[side]) || 0);
    if (sides.some((v, i) => v !== app.insets[i])) app.insets = sides;
    ++app.layoutSerial;
  }
  // Rotations and resizes refit at once: the insets are read again at every change of shape, and
  // once more after the browser has settled a rotation (some report the old size first).
  function layoutChanged() {
    measureInsets();
    requestAnimationFrame(measureInsets);
  }
  window.addEventListener("resize", layoutChanged);
  window.addEventListener("orientationchange", () => {
    layoutChanged();
    // SDL refits its canvas on a resize; a browser that only says "orientationchange" gets one.
    setTimeout(() => window.dispatchEvent(new Event("resize")), 100);
  });
  if (window.visualViewport) window.visualViewport.addEventListener("resize", layoutChanged);
  if (screen.orientation) screen.orientation.addEventListener("change", layoutChanged);

  // --- progress in IndexedDB ----------------------------------------------------------------
  // Emscripten's IDBFS (3.1.6) passes a failed request on as success (its handlers hand on an
  // arrow function's `this.error`, which is undefined) and never answers a transaction that
  // aborts, as one does when the disk is full. So the page watches each transaction a sync opens
  // and takes its error or abort as the sync's answer.
  let syncWatch = null;  // the sync in flight: its error, once one is seen
  function watchIdbfs() {
    const getDB = IDBFS.getDB;
    IDBFS.getDB = (name, callback) => getDB(name, (err, db) => {
      if (db && !db.starwakeWatched) {
        db.starwakeWatched = true;
        const open = db.transaction.bind(db);
        db.transaction = (...args) => {
          const tx = open(...args);
          const watch = syncWatch;
          if (watch) {
            tx.addEventListener("error", (e) => watch.fail(e.target.error || tx.error));
            tx.addEventListener("abort", () => watch.fail(tx.error || new Error("write aborted")));
          }
          return tx;
        };
      }
      callback(err, db);
    });
  }
  // FS.syncfs with an answer that comes once, and says when IndexedDB failed.
  function syncData(populate, done) {
    let answered = false;
    const watch = {
      error: null,
      fail(err) {
        watch.error = watch.error || err || new Error("IndexedDB failed");
        answer(watch.error);  // an abort is the last word: IDBFS says no more
      },
    };
    const answer = (err) => {
      if (answered) return;
      answered = true;
      if (syncWatch === watch) syncWatch = null;
      done(err || watch.error);
    };
    syncWatch = watch;
    try {
      FS.syncfs(populate, answer);
    } catch (e) {
      answer(e);
    }
  }
  const describe = (err) => err && (err.message || err.name || String(err));

  let syncing = false, again = false, retryDelay = 1000, failures = 0, retryTimer = 0;
  const storeLog = [];  // for the page's test: each write and how it went
  function store(reason) {
    if (typeof FS === "undefined" || !app.mounted) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    clearTimeout(retryTimer);
    syncData(false, (err) => {
      syncing = false;
      storeLog.push({ reason, ok: !err, at: performance.now() });
      if (err) {
        ++failures;
        warn(`progress not stored (${reason}: ${describe(err)}); ` +
             `trying again in ${retryDelay / 1000} s`);
        retryTimer = setTimeout(() => store("retry"), retryDelay);
        retryDelay = Math.min(retryDelay * 2, 30000);
        return;
      }
      if (failures) log(`progress stored again after ${failures} failed write(s)`);
      failures = 0;
      retryDelay = 1000;
      if (again) {
        again = false;
        store(reason);
      }
    });
  }
  app.store = store;
  // Writes start only once the stored copy is back in /data: a write of the folder replaces the
  // stored copy whole, so one made before (the page hidden while it loads) or after a failed read
  // would leave the player's progress empty. After a failed read the visit plays unsaved.
  app.mountData = () => {
    FS.mkdir("/data");
    watchIdbfs();
    FS.mount(IDBFS, {}, "/data");
    addRunDependency("starwake-data");
    syncData(true, (err) => {
      if (err) warn("stored progress not read, and this visit's not stored: " + describe(err));
      else app.mounted = true;
      removeRunDependency("starwake-data");
    });
  };
  // A phone may end a hidden page without another word: what is in memory goes out now.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") store("hidden");
  });
  window.addEventListener("pagehide", () => store("pagehide"));

  // --- one page at a time --------------------------------------------------------------------
  // Each page holds the data folder in its own memory and writes it over the stored copy, so two
  // open at once (the installed app and a tab) would undo each other's progress. The page opened
  // last takes the lock; the one it is taken from stops writing and offers to play there again,
  // which is a new start of the page (taking the lock back, and the progress as it is stored).
  function holdData() {
    if (!navigator.locks) return Promise.resolve();
    return new Promise((resolve) => {
      navigator.locks.request("starwake-data", { steal: true }, () => {
        resolve();
        return new Promise(() => {});  // held for as long as the page lives
      }).catch((e) => {
        resolve();
        if (e.name !== "AbortError") return warn("no lock on the progress: " + describe(e));
        app.mounted = false;
        clearTimeout(retryTimer);
        log("opened in another window: this one no longer stores progress");
        const veil = document.getElementById("elsewhere");
        if (!veil) return;
        veil.hidden = false;
        veil.addEventListener("click", () => location.reload(), { once: true });
      });
    });
  }

  // --- persistent storage --------------------------------------------------------------------
  let persistAsked = 0;
  async function readStorage() {
    if (!navigator.storage || !navigator.storage.persisted) return;
    try {
      app.storage = (await navigator.storage.persisted()) ? 1 : 2;
    } catch (e) {
      app.storage = 0;
    }
  }
  readStorage();
  app.storageKept = () => app.storage;
  // Once a visit, after a win, unless it is kept already: a browser that asks the player (Firefox)
  // does not ask at every level.
  app.askToKeepStorage = () => {
    if (app.storage === 1 || persistAsked || !navigator.storage || !navigator.storage.persist)
      return;
    ++persistAsked;
    navigator.storage.persist().then((granted) => {
      app.storage = granted ? 1 : 2;
      log(`persistent storage ${granted ? "granted" : "not granted"}`);
    }, (e) => warn("persistent storage not asked: " + e));
  };

  // --- the screen kept awake -----------------------------------------------------------------
  let wantAwake = false, sentinel = null, requesting = false;
  async function updateWakeLock() {
    if (wantAwake && document.visibilityState === "visible" && !sentinel && !requesting &&
        navigator.wakeLock) {
      requesting = true;
      try {
        const lock = await navigator.wakeLock.request("screen");
        lock.addEventListener("release", () => {
          if (sentinel === lock) sentinel = null;
        });
        sentinel = lock;
      } catch (e) {
        warn("the screen may sleep during play: " + e.message);
      }
      requesting = false;
    }
    if ((!wantAwake || document.visibilityState !== "visible") && sentinel) {
      const lock = sentinel;
      sentinel = null;
      lock.release().catch(() => {});
    }
  }
  app.keepScreenOn = (on) => {
    wantAwake = on;
    updateWakeLock();
  };
  // A hidden page loses its lock; back in a running level it is taken again.
  document.addEventListener("visibilitychange", updateWakeLock);

  // --- files to and from the player ----------------------------------------------------------
  app.offer = (name, bytes) => {
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  };
  const kMaxPicked = 16 << 20;
  app.pick = (path) => {
    const input = document.createElement("input");
    input.type = "file";
    input.addEventListener("change", async () => {
      const file = input.files && input.files[0];
      if (!file) return;
      // Too large to be progress: handed over empty, which the game refuses as damaged.
      const bytes = file.size > kMaxPicked ? new Uint8Array(0)
                                           : new Uint8Array(await file.arrayBuffer());
      FS.writeFile(path, bytes);
      Module.ccall("starwake_picked", null, [], []);
    });
    input.click();
  };

  // --- the browser's back --------------------------------------------------------------------
  // One entry of the page's own lies over the one it was opened at; the back gesture pops it
  // and the game decides: it goes back itself (the entry comes again), or, on the main menu,
  // the page steps back once more and the player has left. The entry is added inside a touch:
  // browsers skip entries a page adds before the player has touched it.
  let guarded = false, leaving = false;

  function guard() {
    if (guarded || leaving) return;
    guarded = true;
    history.pushState({ starwake: "game" }, "");
  }
  window.addEventListener("popstate", () => {
    if (!guarded || leaving) return;
    guarded = false;
    const taken = window.starwakeReady ? Module.ccall("starwake_back", "number", [], []) : 1;
    if (taken) {
      guard();
    } else {
      // With no page before it (an app started afresh) nothing happens, and the next back closes
      // the app; the game guards again at the next touch.
      leaving = true;
      history.back();
      setTimeout(() => { leaving = false; }, 1000);
    }
  });

  // --- sound ---------------------------------------------------------------------------------
  // iOS starts a suspended context only from inside a touch's own handler, so this runs there,
  // with a silent sound played through it, which some versions also need.
  function audioContext() {
    const sdl = window.Module && Module.SDL2;
    return sdl && sdl.audioContext;
  }
  function resumeSound() {
    const ctx = audioContext();
    if (ctx && ctx.state !== "running") {
      ctx.resume();
      try {
        const source = ctx.createBufferSource();
        source.buffer = ctx.createBuffer(1, 1, ctx.sampleRate);
        source.connect(ctx.destination);
        source.start(0);
      } catch (e) {
        // the resume alone does it elsewhere
      }
    }
    guard();
  }
  for (const type of ["pointerdown", "touchstart", "touchend", "keydown"])
    window.addEventListener(type, resumeSound, { capture: true });

  // While the browser holds the sound, a veil asks for the tap that frees it; the tap is the
  // veil's, so it presses nothing in the game. It comes back whenever the browser holds the
  // sound again (iOS does after a call: "interrupted").
  function offerStart() {
    const ctx = audioContext();
    const veil = document.getElementById("tap-to-start");
    if (!ctx || !veil) return;
    const start = (e) => {
      e.preventDefault();
      e.stopPropagation();
      resumeSound();
      veil.hidden = true;
    };
    for (const type of ["touchstart", "pointerdown", "click"])
      veil.addEventListener(type, start, { capture: true, passive: false });
    const follow = () => { veil.hidden = ctx.state === "running"; };
    ctx.addEventListener("statechange", follow);
    follow();
  }
  app.firstFrame = () => {
    measureInsets();
    offerStart();
  };

  // --- the offline copy ----------------------------------------------------------------------
  // A new version installs beside the running one and waits. The browser lets it take over when
  // no page of the old one is left, so it is taken at the next start of the app, before the game
  // loads, and never mid-level. (Asking it to take over from a page that is loading is left
  // hanging by Chromium while the page it replaces lingers, as on a reload.)
  app.boot = async (startGame) => {
    // Reloaded on the entry an earlier load of the page added: back to the entry under it first,
    // or each reload would stack one more, and the back gesture would reach entries of an earlier
    // load, which the browser opens anew. The step back is this page's own (a popstate) or a load
    // of the entry under it, which boots from there.
    if (history.state && history.state.starwake === "game" && history.length > 1) {
      await new Promise((resolve) => {
        window.addEventListener("popstate", resolve, { once: true });
        history.back();
      });
    }
    measureInsets();
    await holdData();
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return startGame();
    startGame();
    navigator.serviceWorker.register("sw.js").catch((e) => warn("no offline copy: " + e.message));
  };

  window.starwakePersistAsked = () => persistAsked;
  window.starwakeWakeLock = () => !!sentinel && !sentinel.released;
  window.starwakeStoreLog = () => storeLog.slice();
  window.starwakeInsets = () => app.insets.slice();
  return app;
})();
