// The web edition in a real browser (Debian's chromium, headless, driven by
// puppeteer-core), against the site in VORLANE_SITE served on 127.0.0.1 by
// the test itself. The native program (VORLANE_BINARY) makes the pictures
// and the settings file the page must equal, with the same keys.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");
const { serve } = require("./serve.js");

const site = process.env.VORLANE_SITE;
const binary = process.env.VORLANE_BINARY;
const chromium = process.env.VORLANE_CHROMIUM || "/usr/bin/chromium";

const work = fs.mkdtempSync(path.join(os.tmpdir(), "vorlane-web-"));
let server;
let browser;

// A browser of its own for each test: pages of one browser, one test after
// another, were seen to stop early in the magazine's start-up once several
// had run (their timers slowed although visible), never a first page.
async function launchBrowser() {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // A page of the test is never a tab out of sight whose timers the
    // browser slows down: the magazine runs on them.
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required",
           "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
           "--disable-backgrounding-occluded-windows",
           "--disable-features=IntensiveWakeUpThrottling,CalculateNativeWinOcclusion"],
  });
}

test.before(async () => {
  server = await serve(site);
});

test.beforeEach(async () => {
  browser = await launchBrowser();
});

test.afterEach(async () => {
  if (browser) {
    await browser.close();
    browser = null;
  }
});

test.after(async () => {
  if (server) {
    await server.close();
  }
  fs.rmSync(work, { recursive: true, force: true });
});

// The native headless run of `script` in a folder of its own with the
// site's issue: the folder.
function nativeRun(name, script, extra = []) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  for (const file of ["vorlane.001", "vorlane.002"]) {
    fs.copyFileSync(path.join(site, file), path.join(dir, file));
  }
  fs.writeFileSync(path.join(dir, "run.script"), script);
  try {
    execFileSync(binary, ["--dir", ".", "--script", "run.script", ...extra],
                 { cwd: dir, stdio: "ignore" });
  } catch (error) {
    // A run whose script ends while the magazine waits for a key ends 124.
    if (error.status !== 124) {
      throw error;
    }
  }
  return dir;
}

// A page of the test's, taken by the browser for the focused one: each
// context's page is a window of its own, and a window the browser takes
// for one in the background gets its timers slowed, on which the magazine runs.
async function focusedPage(context) {
  const page = await context.newPage();
  const session = await page.target().createCDPSession();
  await session.send("Emulation.setFocusEmulationEnabled", { enabled: true });
  return page;
}

// A fresh page in a browser context of its own (its storage empty).
async function openPage(prepare) {
  const context = await browser.createBrowserContext();
  const page = await focusedPage(context);
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.setViewport({ width: 800, height: 560 });
  if (prepare) {
    await prepare(page);
  }
  await page.bringToFront();
  await page.goto(server.url);
  return { page, context, errors };
}

// Pixels of the canvas that differ from the PNG at `file`, rows from
// `skipFrom` on left out (the clock's row, whose time is the browser's).
async function differingPixels(page, file, skipFrom = 400) {
  const png = fs.readFileSync(file).toString("base64");
  return page.evaluate(async (data, skip) => {
    const canvas = document.getElementById("screen");
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const picture = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    if (picture.width !== canvas.width || picture.height !== canvas.height) {
      return -1;
    }
    const scratch = new OffscreenCanvas(picture.width, picture.height);
    const context = scratch.getContext("2d");
    context.drawImage(picture, 0, 0);
    const expected = context.getImageData(0, 0, picture.width, picture.height).data;
    const shown = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    const rows = Math.min(skip, canvas.height);
    for (let i = 0; i < rows * canvas.width * 4; i += 4) {
      if (expected[i] !== shown[i] || expected[i + 1] !== shown[i + 1] ||
          expected[i + 2] !== shown[i + 2]) {
        differing++;
      }
    }
    return differing;
  }, png, skipFrom);
}

// Waits until the canvas equals the PNG (a screen reached in real time);
// the pixels that still differ when `seconds` ran out.
async function waitForPicture(page, file, seconds, skipFrom) {
  const end = Date.now() + seconds * 1000;
  let differing = -1;
  while (Date.now() < end) {
    differing = await differingPixels(page, file, skipFrom);
    if (differing === 0) {
      return 0;
    }
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  // What the page showed instead, for the failure's message.
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let lit = 0;
    for (let i = 0; i < data.length; i += 4) {
      lit += data[i] | data[i + 1] | data[i + 2] ? 1 : 0;
    }
    return `${canvas.width}x${canvas.height}, ${lit} pixels lit, ${Module.vorlaneDrawn} ` +
           `pictures drawn, the page ${document.visibilityState}, ` +
           `status "${document.getElementById("status").textContent}"`;
  });
  console.log(`${path.basename(file)}: ${differing} pixels differ; the page: ${shown}`);
  return differing;
}

const clockRow = 384; // the last text row: the main menu's clock

test("the page shows what the native run shows, key for key", async () => {
  const native = nativeRun("pictures", [
    "wait 4000", "snap setup.png", "key Esc", "wait 30000", "snap menu.png", "key Down",
    "wait 1000", "snap down.png", "key Enter", "wait 5000", "snap editor.png", "",
  ].join("\n"));
  const { page, context, errors } = await openPage();
  try {
    assert.strictEqual(await waitForPicture(page, path.join(native, "setup.png"), 60), 0,
                       "the setup screen");
    await page.keyboard.press("Escape");
    assert.strictEqual(
      await waitForPicture(page, path.join(native, "menu.png"), 60, clockRow), 0,
      "the main menu after the intro");
    await page.keyboard.press("ArrowDown");
    assert.strictEqual(
      await waitForPicture(page, path.join(native, "down.png"), 10, clockRow), 0,
      "the bar moved down");
    // Alt+S: the sine-dot saver in mode 13h (320x200 shown as 640x400),
    // its dots moving; a key brings the menu back as it was.
    await page.keyboard.down("Alt");
    await page.keyboard.press("KeyS");
    await page.keyboard.up("Alt");
    await page.waitForFunction(() => document.getElementById("screen").width === 640,
                               { timeout: 10000 });
    const saverPicture = () => page.evaluate(() => {
      const canvas = document.getElementById("screen");
      const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      let lit = 0;
      let sum = 0;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i] | data[i + 1] | data[i + 2]) {
          lit++;
          sum = (sum + i * (data[i] + 1)) % 1000000007;
        }
      }
      return { lit, sum };
    });
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const first = await saverPicture();
    await new Promise((resolve) => setTimeout(resolve, 500));
    const second = await saverPicture();
    assert.ok(first.lit > 0, "the saver draws dots");
    assert.notDeepStrictEqual(first, second, "the saver's dots move");
    await page.keyboard.press("Escape");
    assert.strictEqual(
      await waitForPicture(page, path.join(native, "down.png"), 10, clockRow), 0,
      "the menu back after the saver");
    await page.keyboard.press("Enter");
    assert.strictEqual(
      await waitForPicture(page, path.join(native, "editor.png"), 20, clockRow - 16), 0,
      "the scene articles' list (its clock on row 24)");
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("the options pop-up, a reader page and a gallery piece with its credits bar", async () => {
  const native = nativeRun("screens", [
    "wait 4000", "snap setup.png", "key Esc", "wait 30000", "snap menu.png", "key Alt+O",
    "wait 3000",
    "snap options.png", "key Esc", "wait 3000", "snap closed.png", "key Enter", "wait 6000",
    "snap reader.png", "key Esc", "wait 4000", "snap back.png", "key Down Down Down Down",
    "wait 1000", "snap bar.png", "key Enter", "wait 6000", "snap topten.png", "key Enter",
    "wait 6000", "snap piece.png", "hold Ctrl", "wait 1000", "snap credits.png",
    "release Ctrl", "wait 1000", "",
  ].join("\n"));
  const { page, context, errors } = await openPage();
  try {
    assert.strictEqual(await waitForPicture(page, path.join(native, "setup.png"), 60), 0);
    await page.keyboard.press("Escape");
    // The main menu first (its clock aside), then Alt+O.
    assert.strictEqual(await waitForPicture(page, path.join(native, "menu.png"), 60, clockRow), 0,
                       "the main menu");
    await page.keyboard.down("Alt");
    await page.keyboard.press("KeyO");
    await page.keyboard.up("Alt");
    assert.strictEqual(await waitForPicture(page, path.join(native, "options.png"), 20, clockRow),
                       0, "the options pop-up");
    // Each key once the screen it is meant for is up, as a reader's would.
    const reach = async (name, what, skipFrom) => assert.strictEqual(
      await waitForPicture(page, path.join(native, name), 20, skipFrom), 0, what);
    await page.keyboard.press("Escape");
    await reach("closed.png", "the main menu after the pop-up", clockRow);
    await page.keyboard.press("Enter");
    await reach("reader.png", "the editor's notes in the reader");
    await page.keyboard.press("Escape");
    await reach("back.png", "the main menu after the reader", clockRow);
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press("ArrowDown");
    }
    await reach("bar.png", "the bar on the top ten", clockRow);
    await page.keyboard.press("Enter");
    await reach("topten.png", "the top ten's list");
    await page.keyboard.press("Enter");
    assert.strictEqual(await waitForPicture(page, path.join(native, "piece.png"), 20), 0,
                       "the first gallery piece");
    await page.keyboard.down("Control");
    assert.strictEqual(await waitForPicture(page, path.join(native, "credits.png"), 10), 0,
                       "the credits bar while Ctrl is held");
    await page.keyboard.up("Control");
    assert.strictEqual(await waitForPicture(page, path.join(native, "piece.png"), 10), 0,
                       "the piece again once Ctrl is up");
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
});

// Pixels of a snap the page kept (its test hook) that differ from the PNG.
async function differingSnap(page, name, file) {
  const png = fs.readFileSync(file).toString("base64");
  return page.evaluate(async (snapName, data) => {
    const snap = Module.vorlaneSnaps[snapName];
    if (!snap) {
      return -2;
    }
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const picture = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    if (picture.width !== snap.width || picture.height !== snap.height) {
      return -1;
    }
    const scratch = new OffscreenCanvas(picture.width, picture.height);
    const context = scratch.getContext("2d");
    context.drawImage(picture, 0, 0);
    const expected = context.getImageData(0, 0, picture.width, picture.height).data;
    let differing = 0;
    for (let i = 0; i < expected.length; i += 4) {
      if (expected[i] !== snap.data[i] || expected[i + 1] !== snap.data[i + 1] ||
          expected[i + 2] !== snap.data[i + 2]) {
        differing++;
      }
    }
    return differing;
  }, name, png);
}

test("in machine time the canvas is the native run's, clock, pop-up and saver too", async () => {
  // The main menu's clock, the options pop-up over it with the clock on,
  // the sine-dot saver in mode 13h and the menu it gives back.
  const script = [
    "wait 4000", "snap setup.png", "key Esc", "wait 30000", "snap menu.png", "wait 1500",
    "snap later.png", "key Alt+O", "wait 3000", "snap options.png", "key Esc", "wait 2000",
    "key Alt+S", "wait 2500", "snap saver.png", "wait 700", "snap dots.png", "key Esc",
    "wait 2000", "snap back.png", "",
  ].join("\n");
  const native = nativeRun("machine-time", script);
  const { page, context, errors } = await openPage((p) => p.evaluateOnNewDocument((text) => {
    window.Module = { vorlaneScript: text };
  }, script));
  try {
    await page.waitForFunction(() => Module.vorlaneStatus !== undefined, { timeout: 60000 });
    assert.strictEqual(await page.evaluate(() => Module.vorlaneStatus), 124,
                       "the script ends the run as a headless run's does");
    for (const name of ["setup.png", "menu.png", "later.png", "options.png", "saver.png",
                        "dots.png", "back.png"]) {
      assert.strictEqual(await differingSnap(page, name, path.join(native, name)), 0, name);
    }
    // The saver's two pictures are mode 13h's 320x200 doubled, and differ.
    assert.strictEqual(await page.evaluate(() => Module.vorlaneSnaps["saver.png"].width), 640);
    assert.notStrictEqual(await differingSnap(page, "dots.png", path.join(native, "saver.png")),
                          0, "the dots moved");
    assert.notStrictEqual(await differingSnap(page, "later.png", path.join(native, "menu.png")),
                          0, "the clock moved on");
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("settings made in the page are kept across a reload, byte for byte", async () => {
  // The font (Right on the first line) and the saver's delay (Right on the fifth).
  const native = nativeRun("settings", ["wait 4000", "snap setup.png", "key Right", "wait 500",
                                        "key Down Down Down Down", "wait 500", "key Right",
                                        "wait 1000", "key Esc", "wait 30000", ""].join("\n"));
  const expected = fs.readFileSync(path.join(native, "vorlane.ini"));
  const { page, context, errors } = await openPage();
  try {
    // The keys go once the setup screen is up, as a reader's would.
    assert.strictEqual(await waitForPicture(page, path.join(native, "setup.png"), 60), 0);
    await page.keyboard.press("ArrowRight");
    await new Promise((resolve) => setTimeout(resolve, 500));
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press("ArrowDown");
    }
    await new Promise((resolve) => setTimeout(resolve, 500));
    await page.keyboard.press("ArrowRight");
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await page.keyboard.press("Escape");
    const readSettings = () => page.evaluate(() => {
      try {
        return Array.from(Module.FS.readFile("/vorlane/vorlane.ini"));
      } catch (error) {
        return null;
      }
    });
    let stored = null;
    for (let i = 0; i < 40 && stored === null; i++) {
      await new Promise((resolve) => setTimeout(resolve, 250));
      stored = await readSettings();
    }
    assert.ok(stored, "no vorlane.ini in the page's folder: " + await page.evaluate(
      () => JSON.stringify(Module.FS.readdir("/vorlane"))));
    assert.deepStrictEqual(Buffer.from(stored), expected, "vorlane.ini as the native run wrote it");
    // Saved to the browser's storage within a second; then a reload.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await page.reload();
    let again = null;
    for (let i = 0; i < 40 && again === null; i++) {
      await new Promise((resolve) => setTimeout(resolve, 250));
      again = await readSettings();
    }
    assert.deepStrictEqual(Buffer.from(again), expected, "vorlane.ini after the reload");
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("without storage the magazine runs and says its settings will not be kept", async () => {
  const { page, context, errors } = await openPage((p) => p.evaluateOnNewDocument(() => {
    Object.defineProperty(window, "indexedDB", { get: () => undefined });
  }));
  try {
    await page.waitForFunction(
      () => document.getElementById("status").textContent.includes("will not be kept"),
      { timeout: 10000 });
    const native = nativeRun("no-storage", "wait 4000\nsnap setup.png\n");
    assert.strictEqual(await waitForPicture(page, path.join(native, "setup.png"), 60), 0);
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The sound's level (root mean square) over the WAV's last `seconds`.
function wavLevel(file, seconds) {
  const bytes = fs.readFileSync(file);
  const data = bytes.subarray(44);
  const rate = bytes.readUInt32LE(24);
  const count = Math.min(data.length / 2, rate * seconds);
  let energy = 0;
  for (let i = data.length / 2 - count; i < data.length / 2; i++) {
    const sample = data.readInt16LE(i * 2) / 32768;
    energy += sample * sample;
  }
  return Math.sqrt(energy / count);
}

test("music on plays at the native level; music off processes no audio", async () => {
  const keys = ["wait 4000", "snap setup.png", "key Down Down Down Down Down", "wait 500",
                "key Right", "wait 500", "key Esc", "wait 30000", ""].join("\n");
  const dir = nativeRun("sound", keys, ["--wav", "sound.wav"]);
  const { page, context, errors } = await openPage();
  try {
    assert.strictEqual(await waitForPicture(page, path.join(dir, "setup.png"), 60), 0);
    for (let i = 0; i < 5; i++) {
      await page.keyboard.press("ArrowDown");
    }
    await new Promise((resolve) => setTimeout(resolve, 500));
    await page.keyboard.press("ArrowRight");
    await new Promise((resolve) => setTimeout(resolve, 500));
    await page.keyboard.press("Escape");
    await new Promise((resolve) => setTimeout(resolve, 12000));
    const readings = [];
    for (let i = 0; i < 8; i++) {
      readings.push(await page.evaluate(() => Module.vorlaneSound()));
      await new Promise((resolve) => setTimeout(resolve, 500));
    }
    assert.ok(readings.every((r) => r.playing), "the audio runs while the music plays");
    const level = readings.reduce((sum, r) => sum + r.level, 0) / readings.length;
    const native = wavLevel(path.join(dir, "sound.wav"), 10);
    assert.ok(native > 0.01, "the native run plays music: level " + native);
    assert.ok(level > native / 3 && level < native * 3,
              "the page's level " + level + " against the native " + native);
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
  // Music off (the settings' default), on the main menu: after a second of
  // a silent card no audio is processed.
  const quiet = await openPage();
  try {
    const menu = nativeRun("quiet", "wait 4000\nsnap setup.png\n");
    assert.strictEqual(await waitForPicture(quiet.page, path.join(menu, "setup.png"), 60), 0);
    await quiet.page.keyboard.press("Escape");
    await new Promise((resolve) => setTimeout(resolve, 8000));
    const state = await quiet.page.evaluate(() => Module.vorlaneSound());
    assert.strictEqual(state.playing, false, "audio processed with the music off");
  } finally {
    await quiet.context.close();
  }
});

// ---- the page beyond the picture: its text, its words, links to a page ----

const issueSources = process.env.VORLANE_ISSUE_SOURCES;

// The page's screen as a reader copies it: the whole text layer selected.
const copiedScreen = (page) => page.evaluate(() => {
  const range = document.createRange();
  range.selectNodeContents(document.getElementById("screen-text"));
  const selection = window.getSelection();
  selection.removeAllRanges();
  selection.addRange(range);
  const text = selection.toString();
  selection.removeAllRanges();
  return text;
});

// A text dump's lines as the copy gives them: trailing blanks trimmed.
const trimmedLines = (text) => text.replace(/\n$/, "").split("\n").map((l) => l.replace(/ +$/, ""));

// A section's lines as the editors keep them, without their colour codes.
function sectionWords(name) {
  const text = fs.readFileSync(path.join(issueSources, "sections", name + ".txt"), "utf8");
  return text.replace(/\r/g, "").replace(/\n$/, "").split("\n")
    .map((line) => line.replace(/\|(\$[0-9a-f]{1,2}|[ +-]?[0-9]{1,2})/gi, ""));
}

test("the screen's text over the canvas is the text dump, and a copy gives its lines", async () => {
  const script = ["wait 4000", "key Esc", "wait 30000", "snap menu.png", "text menu.txt",
                  ""].join("\n");
  const native = nativeRun("text", script);
  const { page, context, errors } = await openPage((p) => p.evaluateOnNewDocument((text) => {
    window.Module = { vorlaneScript: text };
  }, script));
  try {
    await page.waitForFunction(() => Module.vorlaneStatus !== undefined, { timeout: 60000 });
    const expected = trimmedLines(fs.readFileSync(path.join(native, "menu.txt"), "utf8"));
    assert.strictEqual(expected.length, 25);
    assert.deepStrictEqual(trimmedLines(await copiedScreen(page)), expected);
    // Laid over the canvas: the same box, 25 lines of it.
    const boxes = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
      return { canvas: box("screen"), text: box("screen-text"),
               lines: document.getElementById("screen-text").children.length };
    });
    assert.strictEqual(boxes.lines, 25);
    for (const side of ["left", "top", "width", "height"]) {
      assert.ok(Math.abs(boxes.canvas[side] - boxes.text[side]) < 1, side);
    }
    // Found by the browser's search.
    assert.ok(await page.evaluate(() => window.find("scene articles")), "find in page");
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("#pack3 opens that review after the start; the address follows the reader", async () => {
  const native = nativeRun("link", "wait 4000\nsnap setup.png\n");
  const context = await browser.createBrowserContext();
  const page = await focusedPage(context);
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.setViewport({ width: 800, height: 560 });
  await page.bringToFront();
  await page.goto(server.url + "#pack3");
  try {
    assert.strictEqual(await waitForPicture(page, path.join(native, "setup.png"), 60), 0);
    await page.keyboard.press("Escape");
    // The pack's own first text line, in the page's text.
    const words = sectionWords("pack3")[4].trim();
    await page.waitForFunction((w) => document.getElementById("screen-text").textContent
      .replace(/\s+/g, " ").includes(w.replace(/\s+/g, " ")), { timeout: 60000 }, words);
    assert.strictEqual(await page.evaluate(() => location.hash), "#pack3");
    // Back to the list, on to the next review, each key once the magazine
    // waits for it: the address names the page open.
    const rested = () => page.waitForFunction(() => Module._vorlane_resting() === 1,
                                              { timeout: 20000 });
    await rested();
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => location.hash === "", { timeout: 20000 });
    await rested();
    await page.keyboard.press("ArrowDown");
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await rested();
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => location.hash === "#pack4", { timeout: 20000 });
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
  // A name the issue has not: the main menu, with a line that says so.
  const unknown = await browser.createBrowserContext();
  const other = await focusedPage(unknown);
  await other.goto(server.url + "#pack99");
  try {
    await other.waitForFunction(
      () => document.getElementById("status").textContent.includes("no page \"pack99\""),
      { timeout: 20000 });
  } finally {
    await unknown.close();
  }
});

// The accessibility tree's nodes, flattened.
function treeNodes(node, out = []) {
  if (node) {
    out.push(node);
    for (const child of node.children || []) {
      treeNodes(child, out);
    }
  }
  return out;
}

test("the accessibility tree names the canvas and hears the menu's bar move", async () => {
  const native = nativeRun("a11y", "wait 4000\nsnap setup.png\nkey Esc\nwait 30000\nsnap menu.png\n");
  const { page, context, errors } = await openPage();
  try {
    assert.strictEqual(await waitForPicture(page, path.join(native, "setup.png"), 60), 0);
    await page.keyboard.press("Escape");
    assert.strictEqual(await waitForPicture(page, path.join(native, "menu.png"), 60, clockRow), 0);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await page.keyboard.press("ArrowDown");
    await page.waitForFunction(() => Module.vorlaneAnnounced() === "scene articles, 2 of 8",
                               { timeout: 10000 });
    const nodes = treeNodes(await page.accessibility.snapshot({ interestingOnly: false }));
    assert.ok(nodes.some((n) => n.role === "image" && /screen/.test(n.name)), "the canvas");
    assert.ok(nodes.some((n) => n.role === "main"), "the main landmark");
    assert.ok(nodes.some((n) => n.name === "scene articles, 2 of 8"), "the live region's words");
    const live = await page.evaluate(() => {
      const region = document.getElementById("announce");
      return [region.getAttribute("aria-live"), region.textContent];
    });
    assert.deepStrictEqual(live, ["polite", "scene articles, 2 of 8"]);
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("text.html is the whole issue as valid HTML, in the sections' own words", async () => {
  const { parse } = require("parse5");
  const html = fs.readFileSync(path.join(site, "text.html"), "utf8");
  const problems = [];
  const documentTree = parse(html, { onParseError: (error) => problems.push(error.code) });
  assert.deepStrictEqual(problems, [], "parse errors");
  const byId = new Map();
  const textOf = (node) => node.nodeName === "#text" ? node.value
    : (node.childNodes || []).map(textOf).join("");
  const walk = (node) => {
    for (const attribute of node.attrs || []) {
      if (attribute.name === "id") {
        byId.set(attribute.value, node);
      }
    }
    (node.childNodes || []).forEach(walk);
  };
  walk(documentTree);
  const find = (node, name) => node.nodeName === name ? node
    : (node.childNodes || []).map((child) => find(child, name)).find(Boolean);
  const sections = ["article0", "article1", "article2", "special"];
  for (let k = 3; k <= 14; k++) {
    sections.push("article" + k);
  }
  for (let k = 1; k <= 11; k++) {
    sections.push("pack" + k);
  }
  for (const name of sections) {
    const section = byId.get(name);
    assert.ok(section, name);
    assert.ok(textOf(byId.get(name + "-title")).trim().length > 0, name + "'s title");
    const words = textOf(find(section, "pre")).replace(/\n$/, "").split("\n");
    assert.deepStrictEqual(words, sectionWords(name), name + "'s words");
  }
  for (let k = 1; k <= 10; k++) {
    const figure = byId.get("gallery" + k);
    assert.ok(figure, "gallery" + k);
    const image = find(figure, "img");
    const src = image.attrs.find((a) => a.name === "src").value;
    assert.ok(fs.existsSync(path.join(site, src)), src);
    assert.ok(image.attrs.find((a) => a.name === "alt").value.length > 0);
  }
});
