// Texts with access keys: "Roun&ded Rectangle..." is shown as "Rounded
// Rectangle..." with the d underlined, and "&&" stands for "&".
export function parseAccessText(raw) {
  let text = '';
  let key = '';
  let keyIndex = -1;
  for (let i = 0; i < raw.length; i++) {
    if (raw[i] === '&' && i + 1 < raw.length) {
      i++;
      if (raw[i] !== '&' && keyIndex < 0) {
        keyIndex = text.length;
        key = raw[i];
      }
    }
    text += raw[i];
  }
  return { text, key, keyIndex };
}

// Fills element with text, the character at keyIndex underlined.
export function showAccessText(element, text, keyIndex) {
  element.textContent = '';
  if (keyIndex == null || keyIndex < 0 || keyIndex >= text.length) {
    element.textContent = text;
    return;
  }
  const chars = Array.from(text.slice(keyIndex));
  element.append(text.slice(0, keyIndex));
  const u = document.createElement('u');
  u.className = 'key';
  u.textContent = chars[0];
  element.append(u, chars.slice(1).join(''));
}

// The server counts access indices in UTF-8 bytes; the page in UTF-16 units.
export function byteIndexToCharIndex(text, byteIndex) {
  if (byteIndex == null || byteIndex < 0) return -1;
  const encoder = new TextEncoder();
  let bytes = 0;
  for (let i = 0; i < text.length; ) {
    if (bytes === byteIndex) return i;
    const codePoint = text.codePointAt(i);
    const char = String.fromCodePoint(codePoint);
    bytes += encoder.encode(char).length;
    i += char.length;
  }
  return -1;
}
