// The core (karvelin.wasm) and what it says once: its names and the egg panel's start.
import createKarvelin from './karvelin.js';

// Set once by loadCore, before any section is built.
export let core = null; // the Module, for the Calculator's static answers
export let calculator = null; // a Calculator: the data file and the page's generator
export let constants = null; // Calculator.constants(): names, limits and ranges, the egg's start
export let messages = null; // Calculator.messages()

export async function loadCore() {
  core = await createKarvelin();
  messages = core.Calculator.messages();
  constants = core.Calculator.constants();
  calculator = new core.Calculator();
}
