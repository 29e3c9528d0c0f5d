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
    const room = screenBox.parentElement.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    // Whole device pixels per VGA pixel; at least one CSS pixel.
    const scale = Math.max(1, Math.floor(Math.min(room.width * ratio / width,
                                                   room.height * ratio / height)));
    const cssWidth = width * scale / ratio;
    const cssHeight = height * scale / ratio;
    canvas.style.width = cssWidth + "px";
    canvas.style.height = cssHeight + "px";
    canvas.classList.toggle("smooth", aspect);
    layOutText(cssWidth, cssHeight);
  }

  // ---- the screen as text --------------------------------------------------
  // The 25 rows of the shown page as lines of text laid over the picture,
  // each of its 80 characters over its cell: invisible, but they can be
  // selected, copied and found, and a screen reader reads them.
  const screenBox = document.getElementById("screen-box");
  const screenText = document.getElementById("screen-text");
  const announcer = document.getElementById("announce");
  const textRows = 25;
  const textColumns = 80;
  const lineElements = [];
  const lineTexts = []; // each line's one text node, changed in place
  for (let row = 0; row < textRows; row++) {
    const line = screenText.appendChild(document.createElement("div"));
    lineTexts.push(line.appendChild(document.createTextNode("")));
    lineElements.push(line);
  }
  const measure = document.createElement("canvas").getContext("2d");

  function layOutText(cssWidth, cssHeight) {
    const lineHeight = cssHeight / textRows;
    const fontSize = lineHeight * 0.8;
    measure.font = fontSize + "px monospace";
    const advance = measure.measureText("M").width;
    screenText.style.fontSize = fontSize + "px";
    screenText.style.letterSpacing = (cssWidth / textColumns - advance) + "px";
    for (const line of lineElements) {
      line.style.height = lineHeight + "px";
      line.style.lineHeight = lineHeight + "px";
    }
  }

  let shownCells = new Uint8Array(4000);
  let shownGraphics = false;

  // The page's text after a new picture: only the lines that changed.
  function showText() {
    setText(Module._vorlane_graphics() !== 0, UTF8ToString(Module._vorlane_text()));
    const at = Module._vorlane_cells();
    shownCells = HEAPU8.slice(at, at + 4000);
    // A clock's step (digits alone) is nothing to say: no settling for it.
    if (!announcedCells || shownGraphics !== announcedGraphics ||
        changedRows(announcedCells, shownCells).length > 0) {
      settleLater();
    }
  }

  // The text of a screen (25 lines, each ended by LF; none for graphics).
  function setText(graphics, text) {
    shownGraphics = graphics;
    const lines = shownGraphics ? [] : text.split("\n");
    for (let row = 0; row < textRows; row++) {
      const line = (lines[row] || "").replace(/ +$/, "");
      if (lineTexts[row].nodeValue !== line) {
        lineTexts[row].nodeValue = line;
      }
    }
    screenText.setAttribute("aria-label", shownGraphics ? "a picture with no text (graphics)"
                                                        : "the screen as text");
  }

  // ---- what changed, in words, once a screen has settled -------------------
  const settleMs = 600;
  let settleTimer = 0;
  let announcedCells = null;
  let announcedGraphics = false;

  function settleLater() {
    clearTimeout(settleTimer);
    settleTimer = setTimeout(announce, settleMs);
  }

  // The shown screen's text of a row, columns [from, to).
  const rowText = (row, from = 0, to = textColumns) =>
    (lineTexts[row].nodeValue + " ".repeat(textColumns)).slice(from, to);
  const hasWords = (text) => /[a-z0-9]{2}/i.test(text);
  // A row's words without the drawing around them (blocks, lines, dots);
  // a title in spaced letters ("H e l i x") read as its word.
  const wordsOf = (text) => text.replace(/(?:\p{L} ){2,}\p{L}/gu, (run) => run.replace(/ /g, ""))
    .replace(/[^\p{L}\p{N}.,:;!?'"()\[\]&#%+\/-]+/gu, " ").replace(/ +/g, " ").trim();
  const attributeAt = (cells, row, column) => cells[(row * textColumns + column) * 2 + 1];

  // The rows that changed, leaving out those where only digits did (a clock).
  function changedRows(before, now) {
    const rows = [];
    for (let row = 0; row < textRows; row++) {
      let changed = false;
      let onlyDigits = true;
      for (let column = 0; column < textColumns; column++) {
        const i = (row * textColumns + column) * 2;
        if (before[i] !== now[i] || before[i + 1] !== now[i + 1]) {
          changed = true;
          const digit = (c) => c >= 0x30 && c <= 0x39;
          if (before[i + 1] !== now[i + 1] || !digit(before[i]) || !digit(now[i])) {
            onlyDigits = false;
          }
        }
      }
      if (changed && !onlyDigits) {
        rows.push(row);
      }
    }
    return rows;
  }

  // A highlight bar on `row`: the widest run of cells with a coloured
  // background that changed colour; [from, to) or null.
  function barOn(before, now, row) {
    let best = null;
    for (let column = 0; column < textColumns;) {
      const background = attributeAt(now, row, column) >> 4 & 7;
      if (background === 0 || attributeAt(before, row, column) === attributeAt(now, row, column)) {
        column++;
        continue;
      }
      let end = column;
      while (end < textColumns && (attributeAt(now, row, end) >> 4 & 7) === background) {
        end++;
      }
      if (!best || end - column > best[1] - best[0]) {
        best = [column, end];
      }
      column = end;
    }
    return best;
  }

  // "entry, i of n": the entries are the rows with words in the bar's
  // columns that start where the bar's words start (within a few columns,
  // for a centred menu), above and below it, at most two rows apart; a
  // title or a heading over a list starts elsewhere.
  function barWords(row, bar) {
    const words = rowText(row, bar[0], bar[1]).trim();
    const start = (r) => rowText(r, bar[0], bar[1]).search(/[\p{L}\p{N}]/u);
    const entry = (r) => hasWords(rowText(r, bar[0], bar[1])) &&
      Math.abs(start(r) - start(row)) <= 4;
    let first = row;
    for (let r = row - 1, gap = 0; r >= 0 && gap <= 2; r--) {
      gap = entry(r) ? 0 : gap + 1;
      if (gap === 0) {
        first = r;
      }
    }
    let last = row;
    for (let r = row + 1, gap = 0; r < textRows && gap <= 2; r++) {
      gap = entry(r) ? 0 : gap + 1;
      if (gap === 0) {
        last = r;
      }
    }
    let index = 0;
    let count = 0;
    for (let r = first; r <= last; r++) {
      if (entry(r)) {
        count++;
        if (r === row) {
          index = count;
        }
      }
    }
    return words + ", " + index + " of " + count;
  }

  function announce() {
    settleTimer = 0;
    let words = "";
    if (shownGraphics) {
      words = announcedGraphics ? "" : "a picture with no text";
    } else {
      const rows = announcedCells && !announcedGraphics ? changedRows(announcedCells, shownCells)
                                                        : [...Array(textRows).keys()];
      const bars = rows.length <= 4 && announcedCells
        ? rows.map((row) => [row, barOn(announcedCells, shownCells, row)]).filter((b) => b[1])
        : [];
      if (bars.length > 0) {
        words = barWords(bars[0][0], bars[0][1]);
      } else if (rows.length > 0) {
        // A new screen: its lines of words in order, without the drawing
        // around them (blocks, lines, dots).
        words = rows.map((row) => wordsOf(rowText(row))).filter(hasWords).join("\n");
      }
    }
    announcedCells = shownCells;
    announcedGraphics = shownGraphics;
    if (words && announcer.textContent !== words) {
      announcer.textContent = words;
    }
    followPage();
  }

  // ---- links to a page: index.html#NAME -----------------------------------
  // NAME is a section of the issue (article0 to article14, pack1 to pack11,
  // special) or a gallery piece (gallery1 to gallery10). Once the magazine
  // has come to its main menu the page types the keys a reader would, each
  // once the magazine rests again after the last; while the reader moves,
  // the address names the page open now.
  const down = (times) => Array(times).fill("ArrowDown");
  function keysFor(name) {
    let m;
    if (name === "article0") {
      return ["Enter"];
    }
    if (name === "article1") {
      return [...down(5), "Enter"];
    }
    if (name === "article2") {
      return [...down(6), "Enter"];
    }
    if ((m = /^article([0-9]+)$/.exec(name)) && m[1] >= 3 && m[1] <= 14 && String(+m[1]) === m[1]) {
      return ["ArrowDown", "Enter", ...down(m[1] - 3), "Enter"];
    }
    if ((m = /^pack([0-9]+)$/.exec(name)) && m[1] >= 1 && m[1] <= 11 && String(+m[1]) === m[1]) {
      return [...down(2), "Enter", ...down(m[1] - 1), "Enter"];
    }
    if ((m = /^gallery([0-9]+)$/.exec(name)) && m[1] >= 1 && m[1] <= 10 &&
        String(+m[1]) === m[1]) {
      return [...down(4), "Enter", ...down(m[1] - 1), "Enter"];
    }
    if (name === "special") {
      // The bar skips the gap row between the tenth letter and the summary.
      return [...down(4), "Enter", ...down(10), "Enter"];
    }
    return null;
  }

  const linked = decodeURIComponent(location.hash.slice(1));
  let typing = null; // the keys still to type for the link
  let linkTimer = 0;
  let typedAtRest = 0;
  if (linked) {
    typing = keysFor(linked);
    if (!typing) {
      Module.vorlaneNotice = "there is no page \"" + linked + "\" in this issue: the main menu";
    }
  }

  // The screen the magazine shows, by its words.
  function screenKind() {
    const all = lineElements.map((line) => line.textContent).join("\n");
    if (shownGraphics) {
      return "picture";
    }
    if (/editor notes/.test(rowText(5)) && /sites info/.test(rowText(14))) {
      return "main";
    }
    if (/scene articles!/.test(rowText(5))) {
      return "articles";
    }
    if (/letter #1\b/.test(all) && /summary/.test(all)) {
      return "topten";
    }
    if (/back to main menu/.test(rowText(24)) && lineElements.slice(5, 16).some(
      (line) => hasWords(line.textContent.slice(32, 48)))) {
      return "packs";
    }
    return "other";
  }

  // Which page each menu's entries open, by the entry's place.
  const opens = {
    main: (i) => ({ 1: "article0", 6: "article1", 7: "article2" })[i] || null,
    articles: (i) => "article" + (i + 2),
    packs: (i) => "pack" + i,
    topten: (i) => (i <= 10 ? "gallery" + i : "special"),
  };
  let opening = null; // the page Enter opened, once the next screen is up
  let followed = linked; // the name the address holds

  function showAddress(name) {
    if (name !== followed) {
      followed = name;
      history.replaceState(null, "", name ? "#" + name : location.pathname + location.search);
    }
  }

  // At each settled screen: where the bar stands in a menu, or which page
  // an Enter opened; the address follows.
  function followPage() {
    const kind = screenKind();
    if (opens[kind]) {
      showAddress("");
      opening = null;
    } else if (opening) {
      showAddress(opening);
      // A gallery piece has no words of its own on the screen: its title
      // and artist, from the issue's text page.
      const caption = galleryCaptions[opening];
      if (caption) {
        announcer.textContent = caption;
      }
      opening = null;
    }
  }

  // The entry the bar stands on, counted as barWords counts it.
  function barRow() {
    for (let row = 0; row < textRows; row++) {
      let run = 0;
      for (let column = 0; column < textColumns; column++) {
        run = (attributeAt(shownCells, row, column) >> 4 & 7) !== 0 ? run + 1 : 0;
        if (run >= 6 && hasWords(rowText(row, column - 5, column + 1))) {
          let start = column;
          while (start > 0 && (attributeAt(shownCells, row, start - 1) >> 4 & 7) !== 0) {
            start--;
          }
          let end = column;
          while (end < textColumns && (attributeAt(shownCells, row, end) >> 4 & 7) !== 0) {
            end++;
          }
          const words = barWords(row, [start, end]);
          return Number(/, ([0-9]+) of/.exec(words)[1]);
        }
      }
    }
    return null;
  }

  // A key the reader (or the link) gave: Enter on a menu opens the entry
  // its bar stands on.
  function noteKey(code) {
    if (code !== "Enter") {
      return;
    }
    const kind = screenKind();
    const entry = opens[kind] ? barRow() : null;
    opening = entry ? opens[kind](entry) : null;
  }

  // Types the link's next key once the magazine rests after the last one.
  function typeForLink() {
    if (!typing || !Module._vorlane_resting() || Module._vorlane_rests() <= typedAtRest) {
      return;
    }
    if (typedAtRest === 0 && screenKind() !== "main") {
      return; // the start-up and the intro come first
    }
    if (typing.length === 0) {
      typing = null;
      return;
    }
    const code = typing.shift();
    typedAtRest = Module._vorlane_rests();
    noteKey(code);
    sendKey(code, true, false, false, false, false);
    sendKey(code, false, false, false, false, false);
  }
  Module.vorlaneAnnounced = () => announcer.textContent; // for the page's tests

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
  Module.vorlaneSnap = (name, at, width, height, graphics, text) => {
    paint(at, width, height, 0, height, false);
    Module.vorlaneSnaps[name] = context.getImageData(0, 0, width, height);
    setText(graphics !== 0, UTF8ToString(text));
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
    if (Module._vorlane_text_changed()) {
      showText();
    }
    typeForLink();
    lookAtSound();
    // While a link's keys are being typed the page looks again soon,
    // whether or not the machine moves.
    if (typing) {
      clearTimeout(linkTimer);
      linkTimer = setTimeout(askFrame, 50);
    }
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
    if (down && !event.ctrlKey && !event.altKey) {
      noteKey(event.code);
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
  screenBox.addEventListener("pointerdown", () => {
    gesture();
    if (ended) {
      location.reload();
    }
  });
  // A click on the screen gives it the keys; a drag selects its text.
  screenBox.addEventListener("click", () => {
    if (window.getSelection().isCollapsed) {
      canvas.focus();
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
    const main = screenBox.parentElement;
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (main.requestFullscreen) {
      main.requestFullscreen();
    }
  });
  window.addEventListener("resize", layout);
  // The issue as text, where the site has it (an editor's site does): the
  // link to it, and the gallery's titles and artists from it.
  const galleryCaptions = {};
  fetch("text.html").then((response) => {
    document.getElementById("as-text").hidden = !response.ok;
    return response.ok ? response.text() : "";
  }).then((html) => {
    const text = new DOMParser().parseFromString(html, "text/html");
    for (const figure of text.querySelectorAll("figure[id^=gallery]")) {
      const caption = figure.querySelector("figcaption");
      if (caption) {
        galleryCaptions[figure.id] = caption.textContent;
      }
    }
  }, () => {});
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
      say(Module.vorlaneNotice || (!storageKept ? storageNotice : audio ? soundHint : ""));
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
