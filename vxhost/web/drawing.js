// The drawing as the browser renders it: the SVG vxhost writes (what Save
// writes), with every script, event handler and outside reference taken out,
// then selection (click, Shift+click, rubber band), zoom and pan over it.
const SVG_NS = 'http://www.w3.org/2000/svg';

// Keeps the user's file from running code or fetching anything in this page.
function sanitize(root) {
  for (const bad of root.querySelectorAll('script, foreignObject, iframe, object, embed')) bad.remove();
  for (const element of [root, ...root.querySelectorAll('*')]) {
    for (const attribute of Array.from(element.attributes)) {
      const name = attribute.name.toLowerCase();
      const value = attribute.value.trim().toLowerCase();
      if (name.startsWith('on')) element.removeAttribute(attribute.name);
      else if ((name === 'href' || name === 'xlink:href' || name.endsWith(':href')) && !value.startsWith('#') &&
               !value.startsWith('data:image/')) element.removeAttribute(attribute.name);
    }
  }
}

export class Drawing {
  constructor(canvas, paper, overlay, callbacks) {
    this.canvas = canvas;
    this.paper = paper;
    this.overlay = overlay;
    this.callbacks = callbacks;  // onSelect(names), onEdit(name)
    this.svg = null;
    this.objects = [];
    this.selection = new Set();
    this.zoom = 1;
    this.fitted = false;
    this.band = null;
    canvas.addEventListener('mousedown', (event) => this.onDown(event));
    canvas.addEventListener('dblclick', (event) => this.onDoubleClick(event));
    canvas.addEventListener('wheel', (event) => this.onWheel(event), { passive: false });
    canvas.addEventListener('scroll', () => this.drawSelection());
    window.addEventListener('resize', () => this.drawSelection());
    document.addEventListener('keydown', (event) => { if (event.key === ' ' && event.target === canvas) this.space = true; });
    document.addEventListener('keyup', (event) => { if (event.key === ' ') this.space = false; });
  }

  show(svgText, objects) {
    const parsed = new DOMParser().parseFromString(svgText, 'image/svg+xml');
    const root = parsed.documentElement;
    if (!root || root.namespaceURI !== SVG_NS) return;
    sanitize(root);
    const svg = document.importNode(root, true);
    const width = svg.width.baseVal.value || 300;
    const height = svg.height.baseVal.value || 150;
    this.natural = { width, height };
    svg.removeAttribute('width');
    svg.removeAttribute('height');
    if (!svg.getAttribute('viewBox')) svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', 'The drawing');
    this.paper.textContent = '';
    this.paper.append(svg);
    this.svg = svg;
    // Only what the effect can take or already carries is selectable.
    this.objects = objects.filter((o) => o.effect || o.takesEffect);
    const names = new Set(objects.map((o) => o.name));
    for (const name of Array.from(this.selection)) if (!names.has(name)) this.selection.delete(name);
    if (!this.fitted) {
      this.fitted = true;
      this.fit();
    } else {
      this.applyZoom();
    }
  }

  element(name) {
    if (!this.svg) return null;
    for (const child of this.svg.children) if (child.id === name) return child;
    return null;
  }

  // The object directly in the drawing that holds target, or null.
  objectAt(target) {
    if (!this.svg) return null;
    let node = target;
    while (node && node.parentNode !== this.svg) node = node.parentNode;
    if (!node || !node.id) return null;
    return this.objects.some((o) => o.name === node.id) ? node.id : null;
  }

  select(names, extend = false) {
    if (!extend) this.selection.clear();
    for (const name of names) {
      if (extend && this.selection.has(name) && names.length === 1) this.selection.delete(name);
      else this.selection.add(name);
    }
    this.drawSelection();
    this.callbacks.onSelect(this.selected());
  }

  selected() { return this.objects.map((o) => o.name).filter((n) => this.selection.has(n)); }

  onDown(event) {
    if (!this.svg) return;
    if (event.button === 1 || (event.button === 0 && this.space)) return this.startPan(event);
    if (event.button !== 0) return;
    const name = this.objectAt(event.target);
    if (name) {
      this.select([name], event.shiftKey);
      return;
    }
    this.startBand(event);
  }

  onDoubleClick(event) {
    const name = this.objectAt(event.target);
    const object = name && this.objects.find((o) => o.name === name);
    if (object && object.effect) this.callbacks.onEdit(name);
  }

  startPan(event) {
    event.preventDefault();
    const start = { x: event.clientX, y: event.clientY, left: this.canvas.scrollLeft, top: this.canvas.scrollTop };
    this.canvas.classList.add('panning');
    const move = (e) => {
      this.canvas.scrollLeft = start.left - (e.clientX - start.x);
      this.canvas.scrollTop = start.top - (e.clientY - start.y);
    };
    const up = () => {
      this.canvas.classList.remove('panning');
      window.removeEventListener('mousemove', move);
      window.removeEventListener('mouseup', up);
    };
    window.addEventListener('mousemove', move);
    window.addEventListener('mouseup', up);
  }

  startBand(event) {
    event.preventDefault();
    this.canvas.focus();
    const origin = { x: event.clientX, y: event.clientY };
    const extend = event.shiftKey;
    let moved = false;
    const move = (e) => {
      moved = moved || Math.abs(e.clientX - origin.x) + Math.abs(e.clientY - origin.y) > 3;
      this.band = { x1: origin.x, y1: origin.y, x2: e.clientX, y2: e.clientY };
      this.drawSelection();
    };
    const up = (e) => {
      window.removeEventListener('mousemove', move);
      window.removeEventListener('mouseup', up);
      const band = this.band;
      this.band = null;
      if (!moved || !band) {
        if (!extend) this.select([]);
        return this.drawSelection();
      }
      const left = Math.min(band.x1, band.x2), right = Math.max(band.x1, band.x2);
      const top = Math.min(band.y1, band.y2), bottom = Math.max(band.y1, band.y2);
      const hits = [];
      for (const object of this.objects) {
        const element = this.element(object.name);
        if (!element) continue;
        const r = element.getBoundingClientRect();
        if (r.width === 0 && r.height === 0) continue;
        if (r.left <= right && r.right >= left && r.top <= bottom && r.bottom >= top) hits.push(object.name);
      }
      if (extend) for (const name of hits) this.selection.add(name);
      else this.selection = new Set(hits);
      this.drawSelection();
      this.callbacks.onSelect(this.selected());
    };
    window.addEventListener('mousemove', move);
    window.addEventListener('mouseup', up);
  }

  onWheel(event) {
    if (!event.ctrlKey || !this.svg) return;
    event.preventDefault();
    const factor = Math.exp(-event.deltaY * 0.0015);
    this.zoomAbout(this.zoom * factor, event.clientX, event.clientY);
  }

  zoomAbout(zoom, clientX, clientY) {
    zoom = Math.min(64, Math.max(0.05, zoom));
    const box = this.canvas.getBoundingClientRect();
    const padding = 40;
    const x = (this.canvas.scrollLeft + clientX - box.left - padding) / this.zoom;
    const y = (this.canvas.scrollTop + clientY - box.top - padding) / this.zoom;
    this.zoom = zoom;
    this.applyZoom();
    this.canvas.scrollLeft = x * zoom + padding - (clientX - box.left);
    this.canvas.scrollTop = y * zoom + padding - (clientY - box.top);
    this.drawSelection();
  }

  fit() {
    if (!this.svg) return;
    const box = this.canvas.getBoundingClientRect();
    const room = { width: Math.max(50, box.width - 80), height: Math.max(50, box.height - 80) };
    this.zoom = Math.min(room.width / this.natural.width, room.height / this.natural.height);
    this.applyZoom();
    this.canvas.scrollLeft = 0;
    this.canvas.scrollTop = 0;
    this.drawSelection();
  }

  applyZoom() {
    if (!this.svg) return;
    this.svg.style.width = `${this.natural.width * this.zoom}px`;
    this.svg.style.height = `${this.natural.height * this.zoom}px`;
    this.drawSelection();
  }

  drawSelection() {
    const overlay = this.overlay;
    overlay.textContent = '';
    const base = this.canvas.getBoundingClientRect();
    const dx = this.canvas.scrollLeft - base.left, dy = this.canvas.scrollTop - base.top;
    const rect = (x, y, w, h, cls) => {
      const r = document.createElementNS(SVG_NS, 'rect');
      r.setAttribute('x', x + dx);
      r.setAttribute('y', y + dy);
      r.setAttribute('width', Math.max(0, w));
      r.setAttribute('height', Math.max(0, h));
      r.setAttribute('class', cls);
      overlay.append(r);
    };
    for (const name of this.selection) {
      const element = this.element(name);
      if (!element) continue;
      const r = element.getBoundingClientRect();
      rect(r.left - 2, r.top - 2, r.width + 4, r.height + 4, 'selected');
    }
    if (this.band) {
      const b = this.band;
      rect(Math.min(b.x1, b.x2), Math.min(b.y1, b.y2), Math.abs(b.x2 - b.x1), Math.abs(b.y2 - b.y1), 'band');
    }
  }
}
