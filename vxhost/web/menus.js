// The menu bar: menus of menu items with access keys ("&File"), shortcuts,
// submenus, and enabled states asked for each time a menu opens.
import { parseAccessText, showAccessText } from './text.js';

function buildItemLabel(button, raw, shortcut) {
  const { text, keyIndex } = parseAccessText(raw);
  const label = document.createElement('span');
  showAccessText(label, text, keyIndex);
  button.append(label);
  if (shortcut) {
    const hint = document.createElement('span');
    hint.className = 'shortcut';
    hint.textContent = shortcut;
    hint.setAttribute('aria-hidden', 'true');
    button.append(hint);
  }
  button.setAttribute('aria-label', text);
  if (shortcut) button.setAttribute('aria-keyshortcuts', shortcut.replace(/Ctrl/g, 'Control'));
}

export class MenuBar {
  constructor(element, menus) {
    this.element = element;
    this.roots = [];
    this.open = null;
    for (const menu of menus) this.roots.push(this.buildRoot(menu));
    document.addEventListener('mousedown', (event) => {
      if (this.open && !this.element.contains(event.target)) this.close();
    });
  }

  buildRoot(menu) {
    const root = document.createElement('div');
    root.className = 'menu-root';
    const title = document.createElement('button');
    title.className = 'menu-title';
    title.setAttribute('role', 'menuitem');
    title.setAttribute('aria-haspopup', 'menu');
    title.setAttribute('aria-expanded', 'false');
    const { text, key, keyIndex } = parseAccessText(menu.title);
    showAccessText(title, text, keyIndex);
    title.setAttribute('aria-label', text);
    title.setAttribute('aria-keyshortcuts', `Alt+${key.toUpperCase()}`);
    const list = this.buildMenu(menu.items, text);
    root.append(title, list);
    this.element.append(root);
    const entry = { menu, title, list, key: key.toLowerCase() };
    title.addEventListener('click', () => (this.open === entry ? this.close() : this.show(entry)));
    title.addEventListener('mouseenter', () => { if (this.open && this.open !== entry) this.show(entry); });
    title.addEventListener('keydown', (event) => {
      if (event.key === 'ArrowDown' || event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        this.show(entry, true);
      }
    });
    return entry;
  }

  buildMenu(items, name) {
    const list = document.createElement('div');
    list.className = 'menu';
    list.setAttribute('role', 'menu');
    list.setAttribute('aria-label', name);
    list.hidden = true;
    list.entries = [];
    for (const item of items) {
      if (item === '-') {
        const sep = document.createElement('div');
        sep.className = 'menu-sep';
        sep.setAttribute('role', 'separator');
        list.append(sep);
        continue;
      }
      const holder = document.createElement('div');
      holder.className = 'menu-group';
      const button = document.createElement('button');
      button.className = 'menu-item';
      button.setAttribute('role', 'menuitem');
      button.tabIndex = -1;
      buildItemLabel(button, item.text, item.shortcut);
      const { key } = parseAccessText(item.text);
      const entry = { item, button, key: key.toLowerCase(), list, submenu: null };
      holder.append(button);
      if (item.submenu) {
        button.setAttribute('aria-haspopup', 'menu');
        button.setAttribute('aria-expanded', 'false');
        entry.submenuItems = item.submenu;
        entry.holder = holder;
        button.addEventListener('click', () => this.openSubmenu(entry, false));
        button.addEventListener('mouseenter', () => this.openSubmenu(entry, false));
      } else {
        button.addEventListener('click', () => this.activate(entry));
        button.addEventListener('mouseenter', () => this.closeSubmenusOf(list));
      }
      button.addEventListener('keydown', (event) => this.onKey(event, entry));
      list.entries.push(entry);
      list.append(holder);
    }
    return list;
  }

  // Submenus are rebuilt at every opening: their items can change with the module's state.
  openSubmenu(entry, focusFirst) {
    if (entry.button.disabled) return;
    this.closeSubmenusOf(entry.list);
    const items = typeof entry.submenuItems === 'function' ? entry.submenuItems() : entry.submenuItems;
    const { text } = parseAccessText(entry.item.text);
    entry.submenu = this.buildMenu(items, text);
    entry.submenu.parentEntry = entry;
    entry.holder.append(entry.submenu);
    this.refreshList(entry.submenu);
    entry.submenu.hidden = false;
    entry.button.setAttribute('aria-expanded', 'true');
    if (focusFirst) this.focusFirst(entry.submenu);
  }

  closeSubmenusOf(list) {
    for (const entry of list.entries) {
      if (entry.submenu) {
        this.closeSubmenusOf(entry.submenu);
        entry.submenu.remove();
        entry.submenu = null;
        entry.button.setAttribute('aria-expanded', 'false');
      }
    }
  }

  refreshList(list) {
    for (const entry of list.entries) {
      const enabled = entry.item.enabled ? entry.item.enabled() : true;
      entry.button.disabled = !enabled;
      entry.button.setAttribute('aria-disabled', String(!enabled));
      if (entry.item.describe) entry.button.title = entry.item.describe() || '';
    }
  }

  show(entry, focusFirst = false) {
    this.close();
    this.open = entry;
    this.refreshList(entry.list);
    entry.list.hidden = false;
    entry.title.setAttribute('aria-expanded', 'true');
    if (focusFirst) this.focusFirst(entry.list);
  }

  close() {
    if (!this.open) return;
    this.closeSubmenusOf(this.open.list);
    this.open.list.hidden = true;
    this.open.title.setAttribute('aria-expanded', 'false');
    this.open = null;
  }

  focusFirst(list) {
    const first = list.entries.find((e) => !e.button.disabled);
    if (first) first.button.focus();
  }

  activate(entry) {
    if (entry.button.disabled) return;
    this.close();
    entry.item.action();
  }

  onKey(event, entry) {
    const list = entry.list;
    const enabled = list.entries.filter((e) => !e.button.disabled);
    const at = enabled.indexOf(entry);
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      const step = event.key === 'ArrowDown' ? 1 : -1;
      const next = enabled[(at + step + enabled.length) % enabled.length];
      if (next) next.button.focus();
    } else if (event.key === 'ArrowRight' && entry.submenuItems) {
      event.preventDefault();
      this.openSubmenu(entry, true);
    } else if (event.key === 'ArrowLeft' && list.parentEntry) {
      event.preventDefault();
      const parent = list.parentEntry;
      this.closeSubmenusOf(parent.list);
      parent.button.focus();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      const title = this.open && this.open.title;
      this.close();
      if (title) title.focus();
    } else if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      if (entry.submenuItems) this.openSubmenu(entry, true);
      else this.activate(entry);
    } else if (event.key.length === 1 && !event.ctrlKey && !event.metaKey) {
      const match = list.entries.find((e) => e.key === event.key.toLowerCase() && !e.button.disabled);
      if (match) {
        event.preventDefault();
        if (match.submenuItems) this.openSubmenu(match, true);
        else this.activate(match);
      }
    }
  }

  // Alt+letter opens the menu whose title has that access key.
  handleAltKey(event) {
    const entry = this.roots.find((r) => r.key === event.key.toLowerCase());
    if (!entry) return false;
    this.show(entry, true);
    return true;
  }

  // Shortcuts of items of the menus (Ctrl+Z, ...), when no menu is open.
  refresh() {
    if (this.open) this.refreshList(this.open.list);
  }
}
