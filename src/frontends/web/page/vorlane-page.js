// The page's side of the magazine (put before the module's own script): it
// brings the issue and the stored settings into the module's files, shows
// the pictures the machine gives, hands it the keys, plays its sound, and
// keeps its files in the browser's storage.
(function () {
  "use strict";
  const folder = "/vorlane";
  const issueFiles = ["vorlane.001", "vorlane.002"];
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const statusLine = document.getElementById("status");
  const aspectButton = document.getElementById("aspect");
  let running = false;
  let ended = false;
  let storageKept = true;
  let aspect = false;

  function say(text) {
    statusLine.textContent = text;
  }

  // ---- sound: the card's samples, scheduled a little ahead ----------------
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  const audio = AudioContextClass ? new AudioContextClass() : null;
  Module.vorlaneSampleRate = audio ? audio.sampleRate : 48000;
  const chunkSeconds = 0.02;
  const aheadSeconds = 0.08;
  let audioTimer = 0;
  let nextStart = 0;
  let quietChunks = 0;
  let heard = false;
  let audioWorks = false; // the browser let the page's audio run
  const levels = [];
  // For the page's tests: the sound's level, and whether audio is processed.
  Module.vorlaneSound = () => ({
    level: Math.sqrt(levels.reduce((sum, x) => sum + x, 0) / Math.max(1, levels.length)),
    playing: audioTimer !== 0,
  });

  function pumpAudio() {
    if (!running || audio.state !== "running") {
      return;
    }
    const now = audio.currentTime;
    if (nextStart < now) {
      nextStart = now + 0.01;
    }
    while (nextStart < now + aheadSeconds) {
      const frames = Math.round(audio.sampleRate * chunkSeconds);
      const at = Module._vorlane_audio(frames) >> 1;
      const buffer = audio.createBuffer(1, frames, audio.sampleRate);
      const data = buffer.getChannelData(0);
      for (let i = 0; i < frames; i++) {
        data[i] = HEAP16[at + i] / 32768;
      }
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      source.start(nextStart);
      nextStart += frames / audio.sampleRate;
      let energy = 0;
      for (let i = 0; i < frames; i++) {
        energy += data[i] * data[i];
      }
      // The sound's level (root mean square) over the last half second.
      levels.push(energy / frames);
      if (levels.length > 25) {
        levels.shift();
      }
    }
    // A second of a silent card with no music: no audio is processed
    // until the card is written again.
    quietChunks = Module._vorlane_audio_busy() ? 0 : quietChunks + 1;
    if (quietChunks * 0.025 > 1) {
      stopAudio();
    }
  }

  function startAudio() {
    if (!audio || audioTimer || !running) {
      return;
    }
    quietChunks = 0;
    audio.resume();
    audioTimer = setInterval(pumpAudio, 25);
  }

  function stopAudio() {
    clearInterval(audioTimer);
    audioTimer = 0;
    levels.length = 0;
    audio.suspend();
  }

  // The audio runs only once the browser has let it (a gesture of the
  // reader's), and only while the card may sound.
  function lookAtSound() {
    if (audio && audioWorks && !audioTimer && Module._vorlane_audio_busy()) {
      startAudio();
    }
  }

  // The browser starts audio only after a gesture of the reader's.
  function gesture() {
    if (!audio || heard) {
      return;
    }
    heard = true;
    audio.resume().then(() => {
      audioWorks = true;
      if (statusLine.textContent === soundHint) {
        say(storageKept ? "" : storageNotice);
      }
      lookAtSound();
    });
  }
  const soundHint = "click or press a key for sound";
  const storageNotice = "this browser keeps no settings for the page: they will not be kept";

  // ---- the picture ---------------------------------------------------------
  let frameAsked = false;
  let idleTimer = 0;

  function layout() {
    const width = canvas.width;
    const height = aspect ? Math.round(canvas.width * 3 / 4) : canvas.height;
    const room = canvas.parentElement.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    // Whole device pixels per VGA pixel; at least one CSS pixel.
    const scale = Math.max(1, Math.floor(Math.min(room.width * ratio / width,
                                                   room.height * ratio / height)));
    canvas.style.width = (width * scale / ratio) + "px";
    canvas.style.height = (height * scale / ratio) + "px";
    canvas.classList.toggle("smooth", aspect);
  }

  // The machine's picture on the canvas: the rows that changed, or all of
  // it when its size did.
  let pictures = []; // the two pictures the module keeps, as ImageData
  function draw() {
    paint(Module._vorlane_picture(), Module._vorlane_picture_width(),
          Module._vorlane_picture_height(), Module._vorlane_picture_changed_top(),
          Module._vorlane_picture_changed_bottom(), true);
  }

  // Rows top to bottom of the picture of `width` x `height` at `at` in the
  // module's memory; `kept` when the module keeps it there (its ImageData
  // is then made once).
  function paint(at, width, height, top, bottom, kept) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      top = 0;
      bottom = height;
      layout();
    }
    let picture = kept && pictures.find((p) => p.at === at && p.data.buffer === HEAPU8.buffer &&
                                        p.image.width === width && p.image.height === height);
    if (!picture) {
      const data = new Uint8ClampedArray(HEAPU8.buffer, at, width * height * 4);
      picture = { at, data, image: new ImageData(data, width, height) };
      if (kept) {
        pictures = [picture].concat(pictures.slice(0, 1));
      }
    }
    context.putImageData(picture.image, 0, 0, 0, top, width, bottom - top);
  }

  // The test hook's snaps (a script given as Module.vorlaneScript): each
  // drawn on the canvas and read back from it, kept by name.
  Module.vorlaneSnaps = {};
  Module.vorlaneSnap = (name, at, width, height) => {
    paint(at, width, height, 0, height, false);
    Module.vorlaneSnaps[name] = context.getImageData(0, 0, width, height);
  };

  // The next animation frame, or a timer's a little later where the browser
  // gives the page no animation frames (a tab out of sight).
  let fallbackTimer = 0;
  let lookQueued = false;
  Module.vorlaneDrawn = 0; // pictures drawn, for the page's tests

  function askFrame() {
    if (!frameAsked && running) {
      frameAsked = true;
      requestAnimationFrame(frame);
      fallbackTimer = setTimeout(frame, 100);
    }
  }

  function frame() {
    if (!frameAsked) {
      return;
    }
    frameAsked = false;
    clearTimeout(fallbackTimer);
    look();
  }

  // A look at the machine: the picture drawn when it changed, then the
  // next look asked for.
  function look() {
    if (!running) {
      return;
    }
    if (Module._vorlane_frame()) {
      draw();
      Module.vorlaneDrawn++;
    }
    lookAtSound();
    saveFiles();
    // While the machine shows its latest picture the page sleeps until the
    // blinking changes it, or until the machine says it moved on.
    const idle = Module._vorlane_idle_ms();
    clearTimeout(idleTimer);
    idleTimer = 0;
    if (idle === 0) {
      askFrame();
    } else if (idle > 0) {
      idleTimer = setTimeout(askFrame, idle);
    }
  }
  // The machine moved on after a rest (a key taken, the clock's second): one
  // look once it waits again, in the same task; an animation frame only
  // when it keeps moving, so that a clock's step costs no frame of its own.
  Module.vorlaneStepped = () => {
    if (!lookQueued && !frameAsked) {
      lookQueued = true;
      queueMicrotask(() => {
        lookQueued = false;
        if (!frameAsked) {
          look();
        }
      });
    }
  };

  // ---- keys ----------------------------------------------------------------
  // A key for the machine: true when the page is to take it from the browser.
  function sendKey(code, down, ctrl, alt, shift, repeat) {
    return Module.ccall("vorlane_key", "number",
                        ["string", "number", "number", "number", "number", "number"],
                        [code, down ? 1 : 0, ctrl ? 1 : 0, alt ? 1 : 0, shift ? 1 : 0,
                         repeat ? 1 : 0]) !== 0;
  }

  function key(event, down) {
    gesture();
    if (ended) {
      if (down && !["Control", "Shift", "Alt", "Meta"].includes(event.key)) {
        location.reload();
      }
      return;
    }
    if (!running) {
      return;
    }
    if (sendKey(event.code, down, event.ctrlKey, event.altKey, event.shiftKey, event.repeat)) {
      event.preventDefault();
    }
  }
  window.addEventListener("keydown", (event) => key(event, true));
  window.addEventListener("keyup", (event) => key(event, false));
  // A key held while the page lost the focus comes up with it.
  window.addEventListener("blur", () => {
    for (const code of ["ControlLeft", "AltLeft", "ShiftLeft", "ShiftRight", "Escape"]) {
      if (running) {
        sendKey(code, false, false, false, false, false);
      }
    }
  });
  canvas.addEventListener("pointerdown", () => {
    gesture();
    canvas.focus();
    if (ended) {
      location.reload();
    }
  });
  for (const button of document.querySelectorAll("#touch-keys button")) {
    button.addEventListener("click", () => {
      gesture();
      const code = button.dataset.code;
      for (const down of [true, false]) {
        sendKey(code, down, false, Boolean(button.dataset.alt), Boolean(button.dataset.shift),
                false);
      }
      canvas.focus();
    });
  }
  aspectButton.addEventListener("click", () => {
    aspect = !aspect;
    aspectButton.setAttribute("aria-pressed", aspect ? "true" : "false");
    layout();
  });
  document.getElementById("fullscreen").addEventListener("click", () => {
    const main = canvas.parentElement;
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (main.requestFullscreen) {
      main.requestFullscreen();
    }
  });
  window.addEventListener("resize", layout);
  document.addEventListener("fullscreenchange", layout);

  // ---- files: the issue from the page, the rest in the browser's storage ---
  let savedChanges = 0;
  let saving = false;

  function saveFiles() {
    if (!storageKept || saving || !running) {
      return;
    }
    const changes = Module._vorlane_disk_changes();
    if (changes === savedChanges) {
      return;
    }
    saving = true;
    savedChanges = changes;
    FS.syncfs(false, () => {
      saving = false;
      // Files written while this save ran go in the next.
      saveFiles();
    });
  }
  window.addEventListener("pagehide", () => {
    if (running) {
      Module._vorlane_stop();
    }
    if (storageKept && !saving) {
      FS.syncfs(false, () => {});
    }
  });

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir(folder);
    addRunDependency("vorlane-files");
    // The gallery file may be missing (an issue built without gallery/):
    // the magazine then says so when the top ten is opened.
    const bringIssue = () => Promise.all(issueFiles.map((name) =>
      fetch(name).then((response) => {
        if (!response.ok) {
          if (name === "vorlane.002" && response.status === 404) {
            return null;
          }
          throw new Error(name + ": " + response.status);
        }
        return response.arrayBuffer();
      }).then((bytes) => {
        const path = folder + "/" + name;
        if (bytes) {
          FS.writeFile(path, new Uint8Array(bytes));
        } else if (FS.analyzePath(path).exists) {
          FS.unlink(path);
        }
      })));
    const noStorage = () => {
      storageKept = false;
    };
    try {
      if (!window.indexedDB) {
        throw new Error("no storage");
      }
      FS.mount(IDBFS, {}, folder);
    } catch (error) {
      noStorage();
    }
    // Storage that does not answer within a few seconds counts as refused:
    // the magazine starts all the same.
    const loaded = new Promise((resolve) => {
      if (!storageKept) {
        resolve();
        return;
      }
      const patience = setTimeout(() => {
        noStorage();
        resolve();
      }, 5000);
      FS.syncfs(true, (error) => {
        clearTimeout(patience);
        if (error) {
          noStorage();
        }
        resolve();
      });
    });
    loaded.then(bringIssue).then(() => {
      running = true;
      say(!storageKept ? storageNotice : audio ? soundHint : "");
      removeRunDependency("vorlane-files");
      askFrame();
    }, (error) => {
      say("the issue could not be loaded: " + error.message);
    });
  });

  Module.vorlaneEnded = (status, problem) => {
    Module.vorlaneStatus = status;
    // The last screen stays.
    if (Module._vorlane_frame()) {
      draw();
    }
    running = false;
    ended = true;
    if (audioTimer) {
      stopAudio();
    }
    if (storageKept) {
      FS.syncfs(false, () => {});
    }
    say(problem || "the magazine has ended: press a key or click to start it again");
  };
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);
  layout();
})();
