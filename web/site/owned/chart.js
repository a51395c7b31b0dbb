// The recipes' front as a small chart: the chance across, the goal's value up; each point
// is a recipe, labelled with its value and chance.
import { makeSvg } from '../dom.js';

const Width = 320;
const Height = 170;
const Left = 40;
const Right = 16;
const Top = 18;
const Bottom = 30;

// Called with a front of at least one point: an empty one has no chart, as axes would only
// show made-up ranges.
export function frontChart(result) {
  const values = result.front.map((point) => point.value);
  const low = Math.min(...values);
  const high = Math.max(...values);
  const span = high > low ? high - low : 1;
  const x = (p) => Left + p * (Width - Left - Right);
  const y = (v) => (high > low ? Top + (1 - (v - low) / span) * (Height - Top - Bottom) : (Top + Height - Bottom) / 2);
  const svg = makeSvg('svg', { viewBox: `0 0 ${Width} ${Height}`, class: 'front-chart', role: 'img',
    'aria-label': `概率与${result.valueName}` });
  svg.append(makeSvg('line', { x1: Left, y1: Height - Bottom, x2: Width - Right, y2: Height - Bottom, class: 'axis' }));
  svg.append(makeSvg('line', { x1: Left, y1: Top - 6, x2: Left, y2: Height - Bottom, class: 'axis' }));
  svg.append(makeSvg('text', { x: Width - Right, y: Height - 6, 'text-anchor': 'end', class: 'axis-name' }, '概率'));
  svg.append(makeSvg('text', { x: 4, y: 12, class: 'axis-name' }, result.valueName));
  for (const [p, label] of [[0, '0%'], [0.5, '50%'], [1, '100%']])
    svg.append(makeSvg('text', { x: x(p), y: Height - Bottom + 14, 'text-anchor': 'middle', class: 'tick' }, label));
  for (const v of new Set([low, high]))
    svg.append(makeSvg('text', { x: Left - 4, y: y(v) + 4, 'text-anchor': 'end', class: 'tick' }, String(v)));
  // A staircase: at any chance the best is the point of the least chance at or above it,
  // so the value holds level up to each point and steps down past it.
  const rising = [...result.front].reverse();
  const steps = [[x(0), y(rising[0].value)]];
  rising.forEach((point, i) => {
    steps.push([x(point.probability), y(point.value)]);
    if (i + 1 < rising.length)
      steps.push([x(point.probability), y(rising[i + 1].value)]);
  });
  svg.append(makeSvg('polyline', { points: steps.map((p) => p.join(',')).join(' '), class: 'front-line' }));
  for (const point of result.front) {
    const px = x(point.probability);
    const py = y(point.value);
    const dot = makeSvg('circle', { cx: px, cy: py, r: 4, class: 'front-point' });
    dot.append(makeSvg('title', {}, `${point.chanceText} · ${point.label}`));
    svg.append(dot);
    // The staircase runs left of a point at its value or higher and right of it lower:
    // below-left of a point and above-right of it no line passes. Below-left where it fits.
    const text = `${point.label} · ${point.chanceText}`;
    // At the labels' 10px: about 6px a Latin letter or digit, 10px a Chinese character.
    const width = [...text].reduce((sum, c) => sum + (c.charCodeAt(0) < 0x2e80 ? 6 : 10), 0);
    const belowLeft = px - 6 - width >= 2 && py + 16 <= Height - Bottom;
    svg.append(makeSvg('text', belowLeft
      ? { x: px - 6, y: py + 14, 'text-anchor': 'end', class: 'point-label' }
      : { x: Math.min(px + 6, Width - Right - width), y: Math.max(py - 6, 12), 'text-anchor': 'start', class: 'point-label' },
    text));
  }
  return svg;
}
