// The module's dialog, drawn from what vxhost's dialog manager laid out:
// every view at its computed frame, real inputs for the items, and each
// user action sent back as the same action a dialog script names (click,
// set_text, select, toggle, ok, cancel), so the module gets the events a
// user's would. The page never decides a value: after every action vxhost
// sends the dialog's state and the page shows it.
import { byteIndexToCharIndex, showAccessText } from './text.js';

const px = (v) => `${v}px`;

function place(element, frame) {
  const [x, y, w, h] = frame;
  element.style.left = px(x);
  element.style.top = px(y);
  element.style.width = px(w);
  element.style.height = px(h);
}

function shownLabel(node) {
  return { text: node.text || '', keyIndex: byteIndexToCharIndex(node.text || '', node.accessIndex) };
}

export class KivaDialog {
  constructor(layer, app, send) {
    this.layer = layer;
    this.app = app;
    this.send = send;
    this.view = null;
    this.items = new Map();
    this.quiet = false;  // focus moved by the page to follow vxhost, not by the person
    this.offset = { x: 0, y: 0 };  // where the person dragged the dialog, kept for its next opening
    // Focus: vxhost answers every action with one state. The page follows vxhost's focus
    // only once every action sent has been answered, and only when it is not where the
    // person put it (the module moved it), so that a late answer never pulls the focus back.
    this.pending = 0;
    this.expectedFocus = null;
    layer.addEventListener('keydown', (event) => this.onKey(event));
  }

  get isOpen() { return this.view !== null; }

  update(view, refused) {
    if (!view) return this.close();
    if (!this.view) this.build(view);
    else this.pending = Math.max(0, this.pending - 1);
    this.view = view;
    this.walk(view.root, (item) => this.showItem(item));
    this.refused.textContent = refused || '';
  }

  close() {
    if (!this.view) return;
    this.view = null;
    this.pending = 0;
    this.expectedFocus = null;
    this.items.clear();
    this.layer.textContent = '';
    this.layer.hidden = true;
    this.app.inert = false;
  }

  walk(node, visit) {
    if (node.item) visit(node.item);
    if (node.radio) visit(node.radio);
    for (const child of node.children || []) this.walk(child, visit);
  }

  build(view) {
    this.layer.textContent = '';
    const box = document.createElement('div');
    box.className = 'kiva-dialog';
    box.setAttribute('role', 'dialog');
    box.setAttribute('aria-modal', 'true');
    box.setAttribute('aria-labelledby', 'kiva-title');
    box.style.width = px(view.width);
    box.style.height = px(view.height);
    box.style.transform = `translate(${this.offset.x}px, ${this.offset.y}px)`;
    box.style.fontFamily = `"${view.metrics.fontFamily}"`;
    box.style.fontSize = px(view.metrics.fontPixels);
    const title = document.createElement('div');
    title.className = 'kiva-title';
    title.id = 'kiva-title';
    title.style.height = px(view.titleBarHeight);
    title.textContent = view.title;
    const client = document.createElement('div');
    client.className = 'kiva-client';
    client.style.top = px(view.titleBarHeight);
    this.refused = document.createElement('div');
    this.refused.className = 'kiva-refused';
    this.refused.setAttribute('role', 'status');
    box.append(title, client, this.refused);
    this.metrics = view.metrics;
    for (const child of view.root.children || []) this.buildView(child, client);
    this.layer.append(box);
    this.box = box;
    // The title bar moves the dialog, so that the preview under it can be seen.
    title.addEventListener('mousedown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      const start = { x: event.clientX - this.offset.x, y: event.clientY - this.offset.y };
      const move = (e) => {
        this.offset = { x: e.clientX - start.x, y: e.clientY - start.y };
        box.style.transform = `translate(${this.offset.x}px, ${this.offset.y}px)`;
      };
      const up = () => {
        window.removeEventListener('mousemove', move);
        window.removeEventListener('mouseup', up);
      };
      window.addEventListener('mousemove', move);
      window.addEventListener('mouseup', up);
    });
    this.layer.hidden = false;
    this.app.inert = true;
  }

  buildView(node, parent) {
    const kind = node.kind;
    if (kind === 'cluster' || kind === 'radio_cluster') {
      const frame = document.createElement('div');
      frame.className = 'view kiva-cluster';
      place(frame, node.frame);
      frame.style.borderWidth = px(this.metrics.clusterBoundaryThickness);
      parent.append(frame);
      if (kind === 'radio_cluster' && node.radio) this.buildToggle('radio', node, node.radio, node.radioFrame, parent);
    } else if (kind === 'static_text') {
      const text = document.createElement('div');
      text.className = 'view kiva-text';
      place(text, node.frame);
      const { text: shown, keyIndex } = shownLabel(node);
      showAccessText(text, shown, keyIndex);
      if (node.item && node.item.labels) text.id = `kiva-label-${node.item.id}`;
      parent.append(text);
      if (node.item) this.items.set(node.item.id, { kind, container: text, control: null });
    } else if (kind === 'button') {
      const button = document.createElement('button');
      button.className = 'view kiva-button';
      place(button, node.frame);
      const { text: shown, keyIndex } = shownLabel(node);
      showAccessText(button, shown, keyIndex);
      const item = node.item || {};
      if (item.id === 1) button.classList.add('default');
      button.addEventListener('click', () => this.press(item.id));
      this.control(button, item, kind, button);
      parent.append(button);
    } else if (kind === 'check_box' || kind === 'radio_button') {
      this.buildToggle(kind === 'check_box' ? 'checkbox' : 'radio', node, node.item || {}, node.frame, parent);
    } else if (kind === 'popup') {
      const select = document.createElement('select');
      select.className = 'view kiva-popup';
      place(select, node.frame);
      const item = node.item || {};
      for (const [index, entry] of (item.entries || []).entries()) {
        const option = document.createElement('option');
        option.value = String(index);
        option.textContent = entry;
        select.append(option);
      }
      select.addEventListener('change', () =>
        this.act({ action: 'select', item: item.id, index: select.selectedIndex }));
      select.addEventListener('focus', () => this.focusedByPerson(item.id, false));
      this.control(select, item, kind, select);
      parent.append(select);
    } else if (kind === 'edit_text') {
      const input = document.createElement('input');
      input.type = 'text';
      input.className = 'view kiva-field';
      input.spellcheck = false;
      input.autocomplete = 'off';
      place(input, node.frame);
      input.style.paddingLeft = px(this.metrics.fieldTextInset - 1);
      const item = node.item || {};
      input.addEventListener('focus', () => {
        this.focusedByPerson(item.id, true);
        input.select();
      });
      input.addEventListener('change', () => this.commit(item.id));
      this.control(input, item, kind, input);
      parent.append(input);
    }
    for (const child of node.children || []) this.buildView(child, parent);
  }

  buildToggle(type, node, item, frame, parent) {
    const holder = document.createElement('div');
    holder.className = 'view kiva-toggle';
    place(holder, frame);
    const size = this.metrics.indicatorSize;
    const input = document.createElement('input');
    input.type = type;
    input.style.position = 'absolute';
    input.style.left = '0px';
    input.style.top = px((frame[3] - size) / 2);
    input.style.width = px(size);
    input.style.height = px(size);
    const label = document.createElement('span');
    label.setAttribute('aria-hidden', 'true');
    label.style.position = 'absolute';
    label.style.left = px(size + this.metrics.indicatorGap);
    label.style.top = '0px';
    label.style.height = px(frame[3]);
    label.style.display = 'flex';
    label.style.alignItems = 'center';
    label.style.whiteSpace = 'pre';
    const { text: shown, keyIndex } = shownLabel(node);
    showAccessText(label, shown, keyIndex);
    label.addEventListener('click', () => input.click());
    input.addEventListener('click', () =>
      this.act(type === 'checkbox' ? { action: 'toggle', item: item.id } : { action: 'click', item: item.id }));
    holder.append(input, label);
    this.control(input, item, type === 'checkbox' ? 'check_box' : 'radio_button', holder, label);
    parent.append(holder);
  }

  control(element, item, kind, container, text = null) {
    if (item.name) element.setAttribute('aria-label', item.name);
    if (item.accessKey) element.setAttribute('aria-keyshortcuts', `Alt+${item.accessKey.toUpperCase()}`);
    if (item.tabIndex >= 0) element.tabIndex = item.tabIndex + 1;
    element.dataset.item = String(item.id);
    this.items.set(item.id, { kind, container, control: element, text, sent: null, accessKey: item.accessKey || '' });
  }

  showItem(item) {
    const entry = this.items.get(item.id);
    if (!entry) return;
    entry.container.hidden = item.visible === false;
    const enabled = item.enabled !== false;
    entry.container.classList.toggle('disabled', !enabled);
    if (entry.text) entry.text.classList.toggle('disabled', !enabled);
    const control = entry.control;
    if (!control) return;
    control.disabled = !enabled;
    if (entry.kind === 'edit_text') {
      const typing = document.activeElement === control && entry.sent !== null && control.value !== entry.sent;
      if (!typing) {
        control.value = item.known ? item.shown : '';
        entry.sent = control.value;
      }
    } else if (entry.kind === 'popup') {
      control.selectedIndex = item.known ? item.selected : -1;
    } else if (entry.kind === 'check_box' || entry.kind === 'radio_button') {
      control.checked = item.known !== false && item.checked;
      control.indeterminate = entry.kind === 'check_box' && item.known === false;
    }
    if (!item.focused || this.pending > 0 || this.expectedFocus === item.id) return;
    this.expectedFocus = item.id;
    if (document.activeElement !== control && enabled && item.visible !== false) {
      this.quiet = true;
      control.focus();
      if (entry.kind === 'edit_text') control.select();
      this.quiet = false;
    }
  }

  act(action) {
    this.pending++;
    this.send({ type: 'dialog', action });
  }

  // A click into a field (its text gets selected) is an event of its own for the module.
  focusedByPerson(id, isField) {
    if (this.quiet || !isField) return;
    this.expectedFocus = id;
    this.act({ action: 'click', item: id });
  }

  commit(id) {
    const entry = this.items.get(id);
    if (!entry || entry.kind !== 'edit_text') return;
    if (entry.control.value === entry.sent) return;
    entry.sent = entry.control.value;
    this.act({ action: 'set_text', item: id, text: entry.control.value });
  }

  commitFocused() {
    const id = Number(document.activeElement && document.activeElement.dataset && document.activeElement.dataset.item);
    if (id) this.commit(id);
  }

  press(id) {
    if (id !== 1 && id !== 2) return this.act({ action: 'click', item: id });
    this.commitFocused();
    this.act({ action: id === 1 ? 'ok' : 'cancel' });
  }

  onKey(event) {
    if (!this.view) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      this.act({ action: 'cancel' });
    } else if (event.key === 'Enter' && !(event.target instanceof HTMLButtonElement)) {
      event.preventDefault();
      const ok = this.items.get(1);
      if (ok && ok.control && !ok.control.disabled) this.press(1);
      else this.commitFocused();
    } else if (event.altKey && event.key.length === 1) {
      const key = event.key.toLowerCase();
      for (const [, entry] of this.items) {
        if (!entry.control || entry.accessKey.toLowerCase() !== key) continue;
        if (entry.control.disabled || entry.container.hidden) continue;
        event.preventDefault();
        if (entry.kind === 'edit_text' || entry.kind === 'popup') entry.control.focus();
        else entry.control.click();
        return;
      }
    }
  }
}
