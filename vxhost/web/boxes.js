// The host's own modal boxes: message boxes for alerts and errors, a
// question with several answers, and a prompt for a path (with an upload).
let queue = Promise.resolve();

function open(build) {
  // One box at a time, in the order they were asked for.
  const shown = queue.then(() => new Promise((resolve) => {
    const layer = document.getElementById('box-layer');
    const app = document.getElementById('app');
    const box = document.createElement('div');
    box.className = 'box';
    const previous = document.activeElement;
    const wasInert = app.inert;
    const done = (value) => {
      layer.hidden = true;
      layer.textContent = '';
      app.inert = wasInert;
      if (previous && previous.focus) previous.focus();
      resolve(value);
    };
    build(box, done);
    layer.textContent = '';
    layer.append(box);
    layer.hidden = false;
    app.inert = true;
    const first = box.querySelector('[data-autofocus]') || box.querySelector('input, button');
    if (first) first.focus();
  }));
  queue = shown.catch(() => {});
  return shown;
}

function frame(box, role, title, text) {
  box.setAttribute('role', role);
  box.setAttribute('aria-modal', 'true');
  const heading = document.createElement('h2');
  heading.id = `box-title-${Math.random().toString(36).slice(2)}`;
  heading.textContent = title;
  const body = document.createElement('div');
  body.className = 'body';
  body.id = `${heading.id}-body`;
  body.textContent = text;
  box.setAttribute('aria-labelledby', heading.id);
  box.setAttribute('aria-describedby', body.id);
  const buttons = document.createElement('div');
  buttons.className = 'buttons';
  box.append(heading, body, buttons);
  return { body, buttons };
}

function button(buttons, label, onClick, isDefault = false) {
  const b = document.createElement('button');
  b.textContent = label;
  b.addEventListener('click', onClick);
  if (isDefault) b.dataset.autofocus = '';
  buttons.append(b);
  return b;
}

export function messageBox(title, text) {
  return open((box, done) => {
    const { buttons } = frame(box, 'alertdialog', title, text);
    button(buttons, 'OK', () => done(), true);
    box.addEventListener('keydown', (e) => { if (e.key === 'Escape' || e.key === 'Enter') { e.preventDefault(); done(); } });
  });
}

// Resolves with the answer's label, or null for Escape.
export function ask(title, text, answers) {
  return open((box, done) => {
    const { buttons } = frame(box, 'alertdialog', title, text);
    answers.forEach((answer, i) => button(buttons, answer, () => done(answer), i === 0));
    box.addEventListener('keydown', (e) => { if (e.key === 'Escape') { e.preventDefault(); done(null); } });
  });
}

// Resolves with {path} or {file: {name, text}} or null.
export function promptPath(title, label, value, options = {}) {
  return open((box, done) => {
    const { body, buttons } = frame(box, 'dialog', title, '');
    const caption = document.createElement('label');
    caption.textContent = label;
    const input = document.createElement('input');
    input.type = 'text';
    input.value = value || '';
    input.dataset.autofocus = '';
    input.setAttribute('aria-label', label);
    caption.append(input);
    body.append(caption);
    if (options.upload) {
      const picker = document.createElement('input');
      picker.type = 'file';
      picker.accept = '.svg,image/svg+xml';
      picker.hidden = true;
      picker.setAttribute('aria-label', 'Upload a drawing');
      picker.addEventListener('change', async () => {
        const file = picker.files && picker.files[0];
        if (file) done({ file: { name: file.name, text: await file.text() } });
      });
      body.append(picker);
      button(buttons, 'Upload...', () => picker.click());
    }
    button(buttons, 'Cancel', () => done(null));
    const ok = button(buttons, options.okLabel || 'OK', () => done(input.value.trim() ? { path: input.value.trim() } : null));
    box.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') { e.preventDefault(); done(null); }
      if (e.key === 'Enter' && e.target === input) { e.preventDefault(); ok.click(); }
    });
  });
}
