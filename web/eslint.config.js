// The page's and its tests' JavaScript. Markup is never built from strings: a pet's name
// from a player's data file must stay text, so the HTML setters are refused outright.
import js from '@eslint/js';
import globals from 'globals';

const noHtml = [
  { property: 'innerHTML', message: 'Build elements with dom.js make(); text goes in textContent.' },
  { property: 'outerHTML', message: 'Build elements with dom.js make(); text goes in textContent.' },
  { property: 'insertAdjacentHTML', message: 'Build elements with dom.js make() and insert them.' },
];

export default [
  { ignores: ['node_modules/'] },
  js.configs.recommended,
  {
    files: ['**/*.js'],
    languageOptions: { ecmaVersion: 2024, sourceType: 'module' },
    rules: {
      'no-restricted-properties': ['error', ...noHtml],
      'no-restricted-syntax': ['error', {
        selector: 'MemberExpression[computed=true][property.value=/^(innerHTML|outerHTML|insertAdjacentHTML)$/]',
        message: 'Markup is never built from strings.',
      }],
      'no-unused-vars': ['error', { caughtErrors: 'none' }],
      eqeqeq: 'error',
      'prefer-const': 'error',
      'no-var': 'error',
    },
  },
  {
    files: ['site/**/*.js'],
    // karvelin.js is emscripten's, built beside the page.
    ignores: ['site/karvelin.js'],
    languageOptions: { globals: { ...globals.browser } },
  },
  {
    files: ['site/sw.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker } },
  },
  {
    files: ['site/owned/worker.js'],
    languageOptions: { globals: { ...globals.worker } },
  },
  {
    // The tests run under node and hand functions to the page, which run in the browser.
    files: ['tests/**/*.js', 'eslint.config.js'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
