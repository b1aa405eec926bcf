// The page's app icons, cut from a screenshot of the game itself: the square
// around Grumlet on the loading screen, at 512 and 192 pixels.
//
//   node make_icons.mjs SCREENSHOT.png OUT_DIR
//
// The screenshot is the loading screen at 1260x2240 (scripts/web-icons takes it
// with the desktop build).

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

// Grumlet's square in a 1260x2240 loading screen.
const crop = { x: 374, y: 980, size: 512 };

function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const len = buffer.readUInt32BE(pos), type = buffer.toString('latin1', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit non-interlaced PNG');
      channels = { 2: 3, 6: 4 }[body[9]];
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + pred) & 255;
    }
    for (let x = 0; x < width; x++) for (let k = 0; k < 3; k++) out[(y * width + x) * 3 + k] = line[x * channels + k];
    prev = line;
  }
  return { width, height, rgb: out };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(data) {
  let c = 0xffffffff;
  for (const byte of data) c = crcTable[(c ^ byte) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}
function encodePng(size, rgb) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0); ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8; ihdr[9] = 2;  // 8-bit RGB
  const raw = Buffer.alloc(size * (size * 3 + 1));
  for (let y = 0; y < size; y++) rgb.copy(raw, y * (size * 3 + 1) + 1, y * size * 3, (y + 1) * size * 3);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// The crop at `size` pixels, each the mean of the source pixels it covers.
function scaled(shot, size) {
  const out = Buffer.alloc(size * size * 3), step = crop.size / size;
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const sum = [0, 0, 0];
      let n = 0;
      for (let sy = Math.floor(y * step); sy < Math.floor((y + 1) * step); sy++) {
        for (let sx = Math.floor(x * step); sx < Math.floor((x + 1) * step); sx++) {
          const i = ((crop.y + sy) * shot.width + crop.x + sx) * 3;
          for (let k = 0; k < 3; k++) sum[k] += shot.rgb[i + k];
          n++;
        }
      }
      for (let k = 0; k < 3; k++) out[(y * size + x) * 3 + k] = Math.round(sum[k] / n);
    }
  }
  return out;
}

const [source, outDir] = process.argv.slice(2);
if (!source || !outDir) {
  console.error('usage: make_icons.mjs SCREENSHOT.png OUT_DIR');
  process.exit(2);
}
const shot = decodePng(fs.readFileSync(source));
if (shot.width < crop.x + crop.size || shot.height < crop.y + crop.size) {
  console.error(`make_icons: ${source} is ${shot.width}x${shot.height}; the loading screen at 1260x2240 is needed`);
  process.exit(1);
}
for (const size of [192, 512]) fs.writeFileSync(path.join(outDir, `icon-${size}.png`), encodePng(size, scaled(shot, size)));
