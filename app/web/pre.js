// The page's side of the browser build, run before the game starts: its options from the address,
// the saves in the browser's persistent storage, one tab at a time, the safe-area insets, full
// screen on the first touch and the log on the console.
(function () {
  'use strict';

  function status(text) {
    Module.hooprunStatusFixed = true;
    var el = document.getElementById('status');
    if (el) el.textContent = text;
  }

  // The address may start the bot (?autoplay=1). Only these options, each a plain number: the
  // address cannot name a file or any other option.
  var params = new URLSearchParams(window.location.search);
  var allowed = { 'autoplay': /^[0-9]{1,3}$/, 'bot-skill': /^(0(\.[0-9]{1,4})?|1(\.0{1,4})?)$/, 'seed': /^[0-9]{1,18}$/ };
  var args = [];
  Object.keys(allowed).forEach(function (name) {
    var value = params.get(name);
    if (value === null) return;
    if (allowed[name].test(value)) args.push('--' + name, value);
    else console.warn('hooprun: the address option ' + name + '=' + value + ' is not a number it takes; ignored');
  });
  Module.arguments = args;

  // The game's log is on stderr: its errors are the console's errors, the rest plain lines.
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) {
    text = String(text).replace(/\x1b\[[0-9;]*m/g, '');
    if (/^\[(E|C)\]/.test(text)) console.error(text);
    else if (/^\[W\]/.test(text)) console.warn(text);
    else console.log(text);
  };
  Module.onAbort = function (what) { status('Hoop Run stopped: ' + what); };
  Module.onRunOver = function (code) { Module.hooprunRunOver = code; };

  // The saves: /data is kept in IndexedDB. Loaded before the game starts; after each save the game
  // asks for a sync (one at a time; one more when something was written meanwhile). If the stored
  // saves cannot be loaded, nothing is ever written back over them.
  var syncing = false, again = false;
  Module.hooprunSyncs = 0;
  Module.hooprunPersist = function () {
    if (Module.hooprunStorageBroken) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('hooprun: the saves could not be stored in the browser: ' + err);
      else Module.hooprunSyncs++;
      if (again) { again = false; Module.hooprunPersist(); }
    });
  };

  // One tab at a time on the saves, as one copy at a time on a data folder: a lock the browser holds
  // for this page until it closes.
  function lockSaves(done) {
    if (!navigator.locks || !navigator.locks.request) {
      console.warn('hooprun: this browser has no Web Locks; a second tab on the same saves is not refused');
      done(true);
      return;
    }
    navigator.locks.request('hooprun-saves', { ifAvailable: true }, function (lock) {
      if (!lock) { done(false); return undefined; }
      done(true);
      return new Promise(function () {});  // held while the page lives
    }).catch(function (e) {
      console.warn('hooprun: the saves could not be locked (' + e + '); a second tab is not refused');
      done(true);
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency('hooprun-saves');
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    lockSaves(function (ok) {
      if (!ok) {
        Module.hooprunRefused = true;
        status('Hoop Run is already open in another tab. Close it there to play here.');
        return;  // the game does not start
      }
      FS.syncfs(true, function (err) {
        if (err) {
          Module.hooprunStorageBroken = true;
          console.warn('hooprun: the saves could not be loaded from the browser (' + err + '); this session is not saved');
        }
        removeRunDependency('hooprun-saves');
      });
    });
  });

  // The safe-area insets come from CSS env(safe-area-inset-*), in device pixels; again after every
  // resize and rotation.
  var started = false;
  function postInsets() {
    var el = document.getElementById('insets');
    if (!el || !started) return;
    var style = window.getComputedStyle(el), ratio = window.devicePixelRatio || 1;
    function px(v) { return Math.round((parseFloat(v) || 0) * ratio); }
    Module._hooprun_set_insets(px(style.paddingTop), px(style.paddingBottom), px(style.paddingLeft), px(style.paddingRight));
  }
  Module.hooprunPostInsets = postInsets;
  Module.onRuntimeInitialized = function () {
    started = true;
    status('');
    postInsets();
  };
  window.addEventListener('resize', postInsets);
  window.addEventListener('orientationchange', function () { setTimeout(postInsets, 100); });

  // Full screen on the first touch, where the browser allows it (a user gesture is needed).
  function fullScreen() {
    window.removeEventListener('touchend', fullScreen, true);
    var el = document.documentElement;
    if (document.fullscreenElement || !el.requestFullscreen || !document.fullscreenEnabled) return;
    el.requestFullscreen({ navigationUI: 'hide' }).catch(function () {});
  }
  window.addEventListener('touchend', fullScreen, true);
})();
