// 最强配方 away from the page's thread: the same core with its own copy of the data file,
// so a long search leaves the page free. The page cancels by ending this worker.
import createKarvelin from '../karvelin.js';

let calculator = null;
const ready = createKarvelin().then((core) => { calculator = new core.Calculator(); });

// Often enough for a smooth bar, seldom enough not to flood the page.
const ProgressStep = 0.01;

self.onmessage = async ({ data: message }) => {
  await ready;
  if (message.type === 'load') {
    calculator.load(message.bytes);
    return;
  }
  if (message.type === 'solve') {
    let shown = -1;
    const result = calculator.solve(message.roster, message.request, (done) => {
      if (done - shown >= ProgressStep || done >= 1) {
        shown = done;
        self.postMessage({ type: 'progress', serial: message.serial, done });
      }
    });
    self.postMessage({ type: 'solved', serial: message.serial, result });
  }
};
