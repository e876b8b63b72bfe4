// vxhost studio's page: the menus, the drawing, the panels and the module's
// dialog, kept in step with what vxhost sends over the event channel.
import { ask, messageBox, promptPath } from './boxes.js';
import { Channel } from './channel.js';
import { KivaDialog } from './dialog.js';
import { Drawing } from './drawing.js';
import { MenuBar } from './menus.js';
import { parseAccessText, showAccessText } from './text.js';

const $ = (id) => document.getElementById(id);
let state = null;
let ended = false;
const JOURNAL_KEPT = 2000;

const channel = new Channel(onMessage, () => {
  if (!ended) showEnded('The connection to vxhost was closed.');
});
const send = (request) => channel.send(request);

const drawing = new Drawing($('canvas'), $('paper'), $('overlay'), {
  onSelect: () => showSelection(),
  onEdit: (name) => { if (!dialog.isOpen) send({ type: 'edit', object: name }); },
});
const dialog = new KivaDialog($('dialog-layer'), $('app'), send);

const selected = () => drawing.selected();
const selectedWithEffect = () => {
  const names = new Set(selected());
  return state ? state.objects.filter((o) => o.effect && names.has(o.name)).map((o) => o.name) : [];
};
const hasSelection = () => selected().length > 0;
const stem = (path) => path.replace(/\.svg$/i, '');

function effectItems() {
  if (!state) return [];
  return state.effect.items.map((item) => ({
    text: item.text,
    enabled: hasSelection,
    action: () => send({ type: 'apply', menu: item.index, objects: selected() }),
  }));
}

const menuBar = new MenuBar($('menubar'), [
  {
    title: '&File',
    items: [
      { text: '&Open...', shortcut: 'Ctrl+O', action: openDrawing },
      { text: '&Save', shortcut: 'Ctrl+S', action: save },
      { text: 'Save &As...', shortcut: 'Ctrl+Shift+S', action: saveAs },
      { text: '&Export PNG...', action: exportPng },
      '-',
      { text: '&Quit', shortcut: 'Ctrl+Q', action: quit },
    ],
  },
  {
    title: '&Edit',
    items: [
      { text: '&Undo', shortcut: 'Ctrl+Z', enabled: () => !!(state && state.undo), describe: () => state && state.undo,
        action: () => send({ type: 'undo' }) },
      { text: '&Redo', shortcut: 'Ctrl+Shift+Z', enabled: () => !!(state && state.redo), describe: () => state && state.redo,
        action: () => send({ type: 'redo' }) },
      '-',
      { text: 'Select &All', shortcut: 'Ctrl+A', action: selectAll },
      { text: 'Re&move Effect', enabled: () => selectedWithEffect().length > 0,
        action: () => send({ type: 'remove', objects: selectedWithEffect() }) },
    ],
  },
  {
    title: 'Effe&ct',
    items: [
      { text: '', submenu: effectItems, enabled: hasSelection },
      { text: '&Edit...', enabled: () => selectedWithEffect().length > 0,
        action: () => send({ type: 'edit', object: selectedWithEffect()[0] }) },
    ],
  },
]);

function onMessage(message) {
  switch (message.type) {
    case 'state': return showState(message);
    case 'journal': return showJournal(message);
    case 'alert': return messageBox(state ? state.effect.name : 'Module', message.text);
    case 'error': return messageBox('vxhost studio', message.text);
    case 'notice': $('status').textContent = message.text; return;
    case 'bye': ended = true; return showEnded('vxhost studio has ended. You may close this tab.');
  }
}

function showState(next) {
  const groupChanged = !state || state.effect.group !== next.effect.group;
  state = next;
  document.title = `${next.dirty ? '• ' : ''}${next.title} — vxhost studio`;
  if (groupChanged) relabelEffectGroup(next.effect.group);
  drawing.show(next.svg, next.objects);
  showObjects();
  showSelection();
  dialog.update(next.dialog, next.refused);
  menuBar.refresh();
}

// The Effect menu's first item is the module's group title, as registered.
function relabelEffectGroup(group) {
  const entry = menuBar.roots[2].list.entries[0];
  const { text, key, keyIndex } = parseAccessText(group);
  entry.item.text = group;
  entry.key = key.toLowerCase();
  const label = document.createElement('span');
  showAccessText(label, text, keyIndex);
  entry.button.textContent = '';
  entry.button.append(label);
  entry.button.setAttribute('aria-label', text);
}

function showObjects() {
  const list = $('objects');
  list.textContent = '';
  for (const object of drawing.objects) {
    const li = document.createElement('li');
    li.setAttribute('role', 'option');
    li.dataset.name = object.name;
    li.setAttribute('aria-label', object.name);
    const name = document.createElement('span');
    name.textContent = object.name;
    li.append(name);
    if (object.effect) {
      const tag = document.createElement('span');
      tag.className = 'tag';
      tag.textContent = state.effect.name;
      li.append(tag);
    }
    li.addEventListener('click', (e) => drawing.select([object.name], e.shiftKey));
    li.addEventListener('dblclick', () => { if (object.effect && !dialog.isOpen) send({ type: 'edit', object: object.name }); });
    list.append(li);
  }
}

function showSelection() {
  const names = new Set(selected());
  for (const li of $('objects').children) li.setAttribute('aria-selected', String(names.has(li.dataset.name)));
  const panel = $('parameters');
  panel.textContent = '';
  const withEffect = selectedWithEffect();
  if (!state || withEffect.length === 0) {
    const p = document.createElement('p');
    p.className = 'empty';
    p.textContent = names.size ? 'The selection carries no effect.' : 'Nothing selected.';
    panel.append(p);
  } else {
    const name = withEffect[0];
    const dictionaries = state.dictionaries[name];
    const table = document.createElement('table');
    table.setAttribute('aria-label', `Parameters of ${name}`);
    const caption = document.createElement('caption');
    caption.textContent = `${name}${withEffect.length > 1 ? ` (and ${withEffect.length - 1} more)` : ''}`;
    caption.style.textAlign = 'left';
    table.append(caption);
    const rows = [...dictionaries.parameters, ...dictionaries.instanceInfo.map((e) => ({ ...e, key: `${e.key} (info)` }))];
    for (const entry of rows) {
      const tr = document.createElement('tr');
      for (const [value, cls] of [[entry.key, ''], [entry.type, 'type'], [String(entry.value), '']]) {
        const td = document.createElement('td');
        td.textContent = value;
        if (cls) td.className = cls;
        tr.append(td);
      }
      table.append(tr);
    }
    panel.append(table);
  }
  menuBar.refresh();
}

// The journal follows the newest calls unless the person scrolled back to read.
let journalFollows = true;
$('journal').addEventListener('scroll', () => {
  const list = $('journal');
  journalFollows = list.scrollTop + list.clientHeight >= list.scrollHeight - 4;
});

function showJournal(message) {
  const list = $('journal');
  const atEnd = journalFollows;
  if (message.skipped) {
    const li = document.createElement('li');
    li.textContent = `... ${message.skipped} earlier calls`;
    list.append(li);
  }
  for (const line of message.lines) {
    const li = document.createElement('li');
    li.textContent = line;
    if (line.includes(' !! ')) li.className = 'problem';
    list.append(li);
  }
  while (list.children.length > JOURNAL_KEPT) list.firstChild.remove();
  if (atEnd) {
    list.scrollTop = list.scrollHeight;
    journalFollows = true;
  }
}

function selectAll() {
  drawing.select(drawing.objects.map((o) => o.name));
}

async function openDrawing() {
  if (state && state.dirty) {
    const answer = await ask('vxhost studio', 'The drawing has unsaved changes. Open another one anyway?', ['Open', 'Cancel']);
    if (answer !== 'Open') return;
  }
  const choice = await promptPath('Open', 'Path of the SVG drawing:', '', { upload: true, okLabel: 'Open' });
  if (!choice) return;
  if (choice.file) send({ type: 'upload', name: choice.file.name, text: choice.file.text });
  else send({ type: 'open', path: choice.path });
}

function save() {
  if (state && !state.saveTarget) return saveAs();
  send({ type: 'save' });
}

async function saveAs() {
  const choice = await promptPath('Save As', 'Save the drawing to:', state ? state.saveTarget : '', { okLabel: 'Save' });
  if (choice && choice.path) send({ type: 'save_as', path: choice.path });
}

async function exportPng() {
  const suggestion = state && state.saveTarget ? `${stem(state.saveTarget)}.png` : '';
  const choice = await promptPath('Export PNG', 'Write the PNG to:', suggestion, { okLabel: 'Export' });
  if (choice && choice.path) send({ type: 'export_png', path: choice.path });
}

async function quit() {
  if (state && state.dirty) {
    const answer = await ask('vxhost studio', 'The drawing has unsaved changes.', ['Save', "Don't Save", 'Cancel']);
    if (answer === null || answer === 'Cancel') return;
    if (answer === 'Save') {
      if (!state.saveTarget) return saveAs();
      send({ type: 'save' });
    }
  }
  send({ type: 'quit' });
}

function showEnded(text) {
  dialog.close();
  const layer = $('box-layer');
  layer.textContent = '';
  const note = document.createElement('div');
  note.className = 'ended';
  note.setAttribute('role', 'alert');
  note.textContent = text;
  layer.append(note);
  layer.hidden = false;
  $('app').inert = true;
}

window.addEventListener('beforeunload', (event) => {
  if (state && state.dirty && !ended) event.preventDefault();
});

document.addEventListener('keydown', (event) => {
  if (dialog.isOpen || ended || !$('box-layer').hidden) return;
  const inField = event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement;
  const ctrl = event.ctrlKey || event.metaKey;
  const key = event.key.toLowerCase();
  if (event.altKey && !ctrl && event.key.length === 1) {
    if (menuBar.handleAltKey(event)) event.preventDefault();
    return;
  }
  if (menuBar.open) return;
  if (ctrl && key === 'z') {
    event.preventDefault();
    send({ type: event.shiftKey ? 'redo' : 'undo' });
  } else if (ctrl && key === 'y') {
    event.preventDefault();
    send({ type: 'redo' });
  } else if (ctrl && key === 'a' && !inField) {
    event.preventDefault();
    selectAll();
  } else if (ctrl && key === 's') {
    event.preventDefault();
    if (event.shiftKey) saveAs(); else save();
  } else if (ctrl && key === 'o') {
    event.preventDefault();
    openDrawing();
  } else if (ctrl && key === 'q') {
    event.preventDefault();
    quit();
  } else if (ctrl && key === '0') {
    event.preventDefault();
    drawing.fit();
  } else if (event.key === 'Escape' && !inField) {
    drawing.select([]);
  }
});
