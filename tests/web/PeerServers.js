// HTTP peers on 127.0.0.1 for the browser build's network tests, run by node in the test's own
// process: they serve while the test yields to node's event loop between frames.
'use strict';
const http = require('http');
const net = require('net');
const {WebSocketServer} = require(__dirname + '/node_modules/ws');

const servers = [];
const held = new Set();
const bodies = [];
const types = [];
// What the WebSocket peer heard: the subprotocols asked for, the messages, how each ended.
const heard = [];

function listen(server) {
  servers.push(server);
  server.on('connection', (socket) => {
    held.add(socket);
    // A client that goes resets its connection; that is the client's business.
    socket.on('error', () => {});
    socket.on('close', () => held.delete(socket));
  });
  server.listen(0, '127.0.0.1');
  return new Promise((resolve) => server.on('listening', () => resolve(server.address().port)));
}

// The body of /grande: the bytes the test builds the same way.
function patterned(size) {
  const body = Buffer.alloc(size);
  for (let i = 0; i < size; ++i) body[i] = 97 + ((i * 7 + Math.floor(i / 4093)) % 26);
  return body;
}

function answer(req, res, body) {
  const path = req.url;
  if (path === '/missing') return res.writeHead(404, {'Content-Type': 'text/html'}).end('<html>no</html>');
  if (path === '/texto' || path === '/depois') return res.end(path === '/texto' ? 'ola' : 'pronto');
  if (path === '/form') {
    bodies.push(body);
    types.push(req.headers['content-type'] || '');
    return res.end('ok');
  }
  if (path.startsWith('/grande/')) return res.end(patterned(Number(path.slice(8))));
  if (path === '/gota') {
    res.writeHead(200, {'Content-Type': 'text/plain'});
    const drip = setInterval(() => res.write('x'), 50);
    res.on('close', () => clearInterval(drip));
    return;
  }
  if (path.startsWith('/nunca')) return;
  const status = Number(path.slice(1));
  res.statusCode = status;
  if (status === 204) return res.end();
  res.setHeader('Content-Type', 'application/json');
  res.end('{"fim":1}');
}

module.exports = {
  // An HTTP server whose answers the path decides (see answer()); resolves to its port.
  http() {
    return listen(http.createServer((req, res) => {
      const chunks = [];
      req.on('data', (chunk) => chunks.push(chunk));
      req.on('end', () => answer(req, res, Buffer.concat(chunks).toString('latin1')));
    }));
  },
  // A server that reads a request, writes the raw bytes and closes; with none it never answers.
  raw(bytes) {
    return listen(net.createServer((socket) => {
      socket.once('data', () => {
        if (bytes.length > 0) socket.end(Buffer.from(bytes, 'latin1'));
      });
    }));
  },
  // A WebSocket server that answers a connection as `mode` says: "echo" sends each message back
  // and closes with 1011 "fim" after "fecha"; "flood" sends a text of 70,000 bytes; "cut" ends
  // the connection without a close frame after its first message. Its POST /speech-token gives
  // the tokens "ficha-1", "ficha-2"..., or, in mode "notoken", answers 403.
  websocket(mode) {
    let minted = 0;
    const server = http.createServer((req, res) => {
      if (req.method !== 'POST' || req.url !== '/speech-token') return res.writeHead(404).end();
      heard.push('token asked');
      if (mode === 'notoken') return res.writeHead(403).end('{}');
      res.setHeader('Content-Type', 'application/json');
      res.end(JSON.stringify({token: 'ficha-' + ++minted, expiresInSeconds: 60}));
    });
    const sockets = new WebSocketServer({
      server: server,
      handleProtocols: (protocols) => (protocols.has('saude-speech') ? 'saude-speech' : false),
    });
    sockets.on('connection', (socket, request) => {
      heard.push('protocols ' + request.headers['sec-websocket-protocol']);
      if (mode === 'flood') socket.send('x'.repeat(70000));
      socket.on('message', (data, binary) => {
        heard.push((binary ? 'binary ' : 'text ') + data.toString('latin1'));
        if (mode === 'cut') return socket.terminate();
        if (data.toString() === 'fecha') return socket.close(1011, 'fim');
        socket.send(data, {binary: binary});
      });
      socket.on('close', (code) => heard.push('closed ' + code));
    });
    return listen(server);
  },
  heard() { return heard.join('\n'); },
  // A port on which nothing listens any more.
  async closedPort() {
    const server = net.createServer();
    server.listen(0, '127.0.0.1');
    await new Promise((resolve) => server.on('listening', resolve));
    const port = server.address().port;
    await new Promise((resolve) => server.close(resolve));
    return port;
  },
  // Connections the peers hold open now.
  openConnections() { return held.size; },
  formBodies() { return bodies.join('\n'); },
  formTypes() { return types.join('\n'); },
  // Ends every peer and its connections.
  stopAll() {
    for (const socket of held) socket.destroy();
    held.clear();
    for (const server of servers.splice(0)) server.close();
    bodies.length = 0;
    types.length = 0;
    heard.length = 0;
  },
};
