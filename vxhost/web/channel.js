// The event channel to vxhost: one WebSocket at /s/TOKEN/events, the same
// path the page came from, so the token travels with every connection.
export class Channel {
  constructor(onMessage, onClosed) {
    this.onMessage = onMessage;
    this.onClosed = onClosed;
    this.pending = [];
    const url = new URL('events', location.href);
    url.protocol = 'ws:';
    this.socket = new WebSocket(url);
    this.socket.addEventListener('open', () => {
      this.send({ type: 'hello' });
      for (const message of this.pending.splice(0)) this.socket.send(message);
    });
    this.socket.addEventListener('message', (event) => this.onMessage(JSON.parse(event.data)));
    this.socket.addEventListener('close', () => this.onClosed());
  }

  send(request) {
    const text = JSON.stringify(request);
    if (this.socket.readyState === WebSocket.OPEN) this.socket.send(text);
    else if (this.socket.readyState === WebSocket.CONNECTING) this.pending.push(text);
  }
}
