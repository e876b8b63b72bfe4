// vxhost studio in a real browser (Debian's chromium driven by playwright-core):
// the module's menu items, its dialog with live preview, Cancel and OK, Save
// against `vxhost convert`, Undo/Redo, Remove Effect, the token and Origin
// checks, a malformed drawing, and the dialog against `vxhost dialog --png`.
// Controls are found by role and accessible name, as a person finds them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, copyFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import http from 'node:http';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';

const VXHOST = process.env.VXHOST;
const MODULE = process.env.FORMIX_MODULE;
const EXAMPLES = process.env.FORMIX_EXAMPLES;
for (const [name, value] of Object.entries({ VXHOST, MODULE, EXAMPLES }))
  if (!value) throw new Error(`set ${name === 'MODULE' ? 'FORMIX_MODULE' : name === 'EXAMPLES' ? 'FORMIX_EXAMPLES' : name}`);

const work = mkdtempSync(join(tmpdir(), 'vxstudio-'));
let browser;
const running = new Set();  // studios a failed test left behind

before(async () => {
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
});
after(async () => {
  for (const child of running) child.kill('SIGKILL');
  if (browser) await browser.close();
});

// Starts `vxhost studio` and resolves once it printed its address.
function startStudio(args, name) {
  const prefs = join(work, `${name}-prefs.json`);
  const child = spawn(VXHOST, ['studio', MODULE, ...args, '--no-open', '--prefs', prefs], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  running.add(child);
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => {
    running.delete(child);
    resolve({ code, signal });
  }));
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const match = out.match(/^vxhost studio: (http:\/\/127\.0\.0\.1:(\d+)\/\?token=([0-9a-f]{32}))\n/);
      if (match) resolve({ child, url: match[1], port: Number(match[2]), token: match[3], exited, stderr: () => stderr, prefs, out: () => out });
    });
    exited.then(({ code }) => reject(new Error(`vxhost studio exited with ${code}: ${stderr}`)));
  });
}

async function openPage(studio) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 820 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.goto(studio.url);
  await page.getByRole('menuitem', { name: 'Effect', exact: true }).waitFor();
  await page.locator('#paper svg').waitFor();
  return page;
}

const drawingText = (page) => page.locator('#paper').innerHTML();

async function waitForDrawingChange(page, from) {
  await page.waitForFunction((old) => document.getElementById('paper').innerHTML !== old, from, { timeout: 10000 });
  return drawingText(page);
}

async function chooseEffect(page, item) {
  await page.getByRole('menuitem', { name: 'Effect', exact: true }).click();
  await page.getByRole('menuitem', { name: 'Convert to Shape', exact: true }).click();
  await page.getByRole('menuitem', { name: item, exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Shape Options' });
  await dialog.waitFor();
  return dialog;
}

async function menu(page, title, item) {
  await page.getByRole('menuitem', { name: title, exact: true }).click();
  await page.getByRole('menuitem', { name: item, exact: true }).click();
}

async function selectAll(page) {
  await page.locator('#canvas').click({ position: { x: 10, y: 10 } });
  await page.keyboard.press('Control+a');
}

async function typeInto(field, text) {
  await field.click();
  await field.fill(text);
  await field.press('Tab');
}

function convert(args) {
  return execFileSync(VXHOST, ['convert', MODULE, ...args], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

test('the effect through its menu items and dialog: preview, Cancel, OK, Save as convert writes, Undo, Redo, Remove, Quit',
  { timeout: 120000 }, async () => {
    const drawing = join(work, 'drawing.svg');
    copyFileSync(join(EXAMPLES, 'drawing.svg'), drawing);
    const saved = join(work, 'saved.svg');
    const studio = await startStudio([drawing, '-o', saved], 'main');
    const page = await openPage(studio);
    const original = await drawingText(page);

    // The Effect items are the module's, enabled only with a selection.
    await page.getByRole('menuitem', { name: 'Effect', exact: true }).click();
    assert.equal(await page.getByRole('menuitem', { name: 'Convert to Shape', exact: true }).isDisabled(), true);
    await page.keyboard.press('Escape');
    await selectAll(page);
    assert.equal(await page.getByRole('option', { selected: true }).count(), 6);

    // Each item opens the dialog on its own kind; OK keeps it, Undo takes it back.
    for (const [item, kind, shape] of [['Rectangle...', 'Rectangle', 0], ['Ellipse...', 'Ellipse', 2], ['Rounded Rectangle...', 'Rounded Rectangle', 1]]) {
      const dialog = await chooseEffect(page, item);
      assert.equal(await dialog.getByRole('combobox', { name: 'Shape:' }).inputValue(), String(shape), item);
      assert.equal(await dialog.getByRole('textbox', { name: 'Corner Radius:' }).isEnabled(), shape === 1, item);
      await dialog.getByRole('button', { name: 'OK' }).click();
      await dialog.waitFor({ state: 'detached' });
      const row = page.getByRole('table', { name: 'Parameters of sun' }).getByRole('row').filter({ hasText: /^Shape/ });
      await assert.doesNotReject(row.filter({ hasText: `integer${shape}` }).waitFor({ timeout: 5000 }), `${kind}: ${await row.textContent()}`);
      const converted = await drawingText(page);
      assert.notEqual(converted, original);
      await page.keyboard.press('Control+z');
      await page.waitForFunction((old) => document.getElementById('paper').innerHTML === old, original, { timeout: 10000 });
    }

    // Preview shows every change before OK; Cancel restores the drawing and the dictionaries.
    let dialog = await chooseEffect(page, 'Rounded Rectangle...');
    for (const [name, role] of [['Shape:', 'combobox'], ['Absolute', 'radio'], ['Relative', 'radio'], ['Width:', 'textbox'],
      ['Height:', 'textbox'], ['Extra Width:', 'textbox'], ['Extra Height:', 'textbox'], ['Corner Radius:', 'textbox'],
      ['Preview', 'checkbox'], ['OK', 'button'], ['Cancel', 'button']])
      assert.equal(await dialog.getByRole(role, { name, exact: true }).count(), 1, `${role} "${name}"`);
    assert.equal(await drawingText(page), original, 'nothing changes before a preview');
    // Alt and an access key reach the field its label names; working in it selects its sizing mode.
    const focusedName = () => page.evaluate(() => document.activeElement.getAttribute('aria-label'));
    assert.equal(await focusedName(), 'Extra Width:', 'the module gave the focus to field 13');
    await page.keyboard.press('Alt+w');
    assert.equal(await focusedName(), 'Width:');
    await page.waitForFunction(() => document.querySelector('[aria-label="Absolute"]').checked);
    assert.equal(await dialog.getByRole('radio', { name: 'Relative' }).isChecked(), false);
    await page.keyboard.press('Tab');
    assert.equal(await focusedName(), 'Height:', 'Tab follows the layout');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focusedName(), 'Absolute');
    await dialog.getByRole('checkbox', { name: 'Preview' }).check();
    const previewed = await waitForDrawingChange(page, original);
    await typeInto(dialog.getByRole('textbox', { name: 'Corner Radius:' }), '30');
    const rounder = await waitForDrawingChange(page, previewed);
    assert.match(rounder, /formix:effect|effect=/);
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.waitForFunction((old) => document.getElementById('paper').innerHTML === old, original, { timeout: 10000 });
    assert.equal(await page.getByRole('table').count(), 0, 'no instance is left with a dictionary');

    // OK (Enter, the default button) then Save: the same file as convert with the same dialog actions.
    dialog = await chooseEffect(page, 'Rounded Rectangle...');
    assert.equal(await dialog.getByRole('checkbox', { name: 'Preview' }).isChecked(), true, 'Preview is remembered');
    await typeInto(dialog.getByRole('textbox', { name: 'Corner Radius:' }), '12');
    const extra = dialog.getByRole('textbox', { name: 'Extra Width:' });
    await extra.click();
    await extra.fill('10');
    await extra.press('Enter');
    await dialog.waitFor({ state: 'detached' });
    const accepted = await drawingText(page);
    await menu(page, 'File', 'Save');
    await page.getByRole('status').filter({ hasText: `saved ${saved}` }).waitFor();
    const script = join(work, 'same-actions.json');
    writeFileSync(script, JSON.stringify([
      { action: 'set_text', item: 18, text: '12' }, { action: 'set_text', item: 13, text: '10' }, { action: 'ok' }]));
    const expected = join(work, 'convert.svg');
    convert([drawing, '-o', expected, '--shape', 'rounded', '--via-dialog', script, '--prefs', join(work, 'convert-prefs.json')]);
    assert.equal(readFileSync(saved, 'utf8'), readFileSync(expected, 'utf8'));
    const again = join(work, 'again.svg');
    convert([saved, '-o', again]);
    assert.equal(readFileSync(again, 'utf8'), readFileSync(saved, 'utf8'), 'convert of the saved file gives it again');

    // Double-click an instance: its stored parameters come back in the dialog.
    await page.locator('#paper svg > #sun').dblclick();
    dialog = page.getByRole('dialog', { name: 'Shape Options' });
    await dialog.waitFor();
    assert.equal(await dialog.getByRole('textbox', { name: 'Corner Radius:' }).inputValue(), '12 pt');
    assert.equal(await dialog.getByRole('textbox', { name: 'Extra Width:' }).inputValue(), '10 pt');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });

    // Undo and Redo of the OK; Remove Effect brings the original art back, and is undone too.
    await page.keyboard.press('Control+z');
    await page.waitForFunction((old) => document.getElementById('paper').innerHTML === old, original);
    await page.keyboard.press('Control+Shift+z');
    await page.waitForFunction((old) => document.getElementById('paper').innerHTML === old, accepted);
    await page.getByRole('option', { name: 'sun', exact: true }).click();
    await menu(page, 'Edit', 'Remove Effect');
    await page.waitForFunction(() => !document.querySelector('#paper svg > #sun').hasAttributeNS('urn:formix:vxhost:2', 'effect'));
    const sunNow = await page.locator('#paper svg > #sun').evaluate((e) => e.outerHTML);
    const sunBefore = await page.evaluate((html) => {
      const holder = document.createElement('div');
      holder.innerHTML = html;
      return holder.querySelector('svg > #sun').outerHTML;
    }, original);
    assert.equal(sunNow, sunBefore, 'the original art is back as it was');
    await page.keyboard.press('Control+z');
    await page.waitForFunction((old) => document.getElementById('paper').innerHTML === old, accepted);

    // Quit with unsaved changes asks first; Don't Save ends vxhost cleanly.
    await page.keyboard.press('Control+z');
    await menu(page, 'File', 'Quit');
    await page.getByRole('alertdialog').filter({ hasText: 'unsaved changes' }).getByRole('button', { name: "Don't Save" }).click();
    assert.deepEqual(await studio.exited, { code: 0, signal: null });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

function request(port, path, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path, headers });
    req.on('response', (res) => { res.resume(); resolve(res.statusCode); });
    req.on('upgrade', (res, socket) => { socket.destroy(); resolve(res.statusCode); });
    req.on('error', reject);
    req.end();
  });
}

test('every request needs the token, the event channel also its own Origin; a malformed drawing changes nothing',
  { timeout: 60000 }, async () => {
    const studio = await startStudio([join(EXAMPLES, 'drawing.svg')], 'safety');
    const { port, token } = studio;
    const upgrade = (path, origin) => request(port, path, {
      Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13',
      'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==', Origin: origin });
    assert.equal(await request(port, '/'), 403);
    assert.equal(await request(port, '/?token=' + '0'.repeat(32)), 403);
    assert.equal(await request(port, `/?token=${token}`), 303);
    assert.equal(await request(port, `/s/${token}/app.js`), 200);
    assert.equal(await request(port, '/s/wrong/app.js'), 403);
    assert.equal(await request(port, `/s/${token}/../../etc/passwd`), 404);
    assert.equal(await request(port, `/s/${token}/app.js`, { Host: 'attacker.example:80' }), 403, 'another name for this host');
    assert.equal(await upgrade(`/s/${token}/events`, 'http://attacker.example'), 403);
    assert.equal(await upgrade('/s/wrong/events', `http://127.0.0.1:${port}`), 403);
    assert.equal(await upgrade(`/s/${token}/events`, `http://127.0.0.1:${port}`), 101);

    const page = await openPage(studio);
    const original = await drawingText(page);
    const broken = join(work, 'broken.svg');
    writeFileSync(broken, '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">\n<rect id="r1" width="4" height="10">\n</svg>\n');
    await menu(page, 'File', 'Open...');
    const prompt = page.getByRole('dialog', { name: 'Open' });
    await prompt.locator('input[type="file"]').setInputFiles(broken);
    const box = page.getByRole('alertdialog', { name: 'vxhost studio' });
    await box.waitFor();
    assert.match(await box.textContent(), /broken\.svg:3: the XML is malformed/);
    await box.getByRole('button', { name: 'OK' }).click();
    assert.equal(await drawingText(page), original);
    // The same by path.
    await menu(page, 'File', 'Open...');
    await page.getByRole('textbox', { name: 'Path of the SVG drawing:' }).fill(broken);
    await page.getByRole('button', { name: 'Open', exact: true }).click();
    await box.waitFor();
    assert.match(await box.textContent(), /broken\.svg:3: the XML is malformed/);
    await box.getByRole('button', { name: 'OK' }).click();
    assert.equal(await drawingText(page), original);
    studio.child.kill('SIGINT');
    assert.deepEqual(await studio.exited, { code: 0, signal: null }, 'Ctrl-C shuts the module down cleanly');
    await page.close();
  });

// Boxes of pure white pixels (fields, radio buttons, check boxes), by connected component.
function whiteBoxes(png) {
  const { width, height, data } = png;
  const seen = new Uint8Array(width * height);
  const white = (i) => data[i * 4] === 255 && data[i * 4 + 1] === 255 && data[i * 4 + 2] === 255;
  const boxes = [];
  for (let start = 0; start < width * height; start++) {
    if (seen[start] || !white(start)) continue;
    const stack = [start];
    seen[start] = 1;
    let box = { left: width, top: height, right: -1, bottom: -1, count: 0 };
    while (stack.length) {
      const p = stack.pop();
      const x = p % width, y = (p - x) / width;
      box.count++;
      box.left = Math.min(box.left, x); box.right = Math.max(box.right, x);
      box.top = Math.min(box.top, y); box.bottom = Math.max(box.bottom, y);
      for (const q of [x > 0 && p - 1, x < width - 1 && p + 1, y > 0 && p - width, y < height - 1 && p + width])
        if (q !== false && !seen[q] && white(q)) { seen[q] = 1; stack.push(q); }
    }
    if (box.count >= 20) boxes.push(box);
  }
  return boxes.sort((a, b) => a.top - b.top || a.left - b.left);
}

test('the dialog in the browser has its items where `vxhost dialog --png` draws them', { timeout: 60000 }, async () => {
  const reference = join(work, 'reference.png');
  execFileSync(VXHOST, ['dialog', MODULE, '--shape', 'rounded', '--png', reference, '--prefs', join(work, 'reference-prefs.json')],
    { stdio: 'ignore' });
  const studio = await startStudio([join(EXAMPLES, 'drawing.svg')], 'picture');
  const page = await openPage(studio);
  await page.getByRole('option', { name: 'sun', exact: true }).click();
  const dialog = await chooseEffect(page, 'Rounded Rectangle...');
  await page.mouse.move(0, 0);
  const shot = PNG.sync.read(await dialog.screenshot());
  const expected = PNG.sync.read(readFileSync(reference));
  assert.equal(shot.width, expected.width);
  assert.equal(shot.height, expected.height);
  const ours = whiteBoxes(shot), theirs = whiteBoxes(expected);
  assert.equal(theirs.length, 8, 'five fields, two radio buttons and a check box');
  assert.equal(ours.length, theirs.length, JSON.stringify(ours));
  for (let i = 0; i < theirs.length; i++)
    for (const side of ['left', 'top', 'right', 'bottom'])
      assert.ok(Math.abs(ours[i][side] - theirs[i][side]) <= 1, `box ${i} ${side}: ${ours[i][side]} vs ${theirs[i][side]}`);
  await page.getByRole('button', { name: 'Cancel' }).click();
  studio.child.kill('SIGTERM');
  assert.equal((await studio.exited).code, 0);
  await page.close();
});
