// 我的宠物: the player's pets and medicine stock. The core checks every change and writes
// the roster's text; this section keeps that text (through the roster store, shared with
// the page's other tabs) and shows what the core reads from it.
import {$, $$, make, note} from '../dom.js';
import {calculator, constants, core} from '../core.js';
import {DataLoaded, RosterChanged, StockEdited, announce, listen} from '../events.js';
import {action, accepted, critical, reportError} from '../messages.js';
import {pets, pickedName, readStats, statBox} from '../calculator/panels.js';
import {buildGrid, readCounts, showCounts} from '../calculator/grid.js';
import {showChoices} from '../widgets.js';
import {keepRoster} from './rosterstore.js';

let store = null;
let loaded = false; // the kept roster has been read: a new data file then shows it again
const removedEntries = []; // {id, entry, index}, the last removal last, for 撤销删除

function rosterStatus(text)
{
    $('#roster-status').textContent = text;
}

// Answers the roster's view, or null after an error box.
function rosterView()
{
    const view = calculator.roster(store.json());
    return accepted(view) ? view : null;
}

// One row: every cell a control named after the pet's id, edited in place.
function entryRow(entry)
{
    const named = (label) => ({'aria-label' : `#${entry.id} ${label}`});
    const row
        = make('tr', {className : entry.known ? '' : 'unknown', dataset : {id : String(entry.id)}});
    if (!entry.known)
        row.title = '数据文件中没有，不参与配方';
    const remove = make(
        'button', {type : 'button', text : '删除', className : 'remove', attrs : named('删除')});
    remove.addEventListener('click', action('rosterRemove', () => removeRosterEntry(entry)));
    // On a phone the header is gone and the flag says its name beside it.
    const low = make('label', {}, make('input', {
        type : 'checkbox',
        checked : entry.belowLevel80,
        className : 'low',
        attrs : named('80级以下')
    }),
        make('span',
            {className : 'low-caption', text : '80级以下', attrs : {'aria-hidden' : 'true'}}));
    const cells = [
        make('input', {type : 'text', value : entry.name, className : 'name', attrs : named('名')}),
        ...entry.stats.map((value, s) => make('input', {
            type : 'number',
            min : constants.statMinimum,
            max : constants.statMaximum,
            value,
            className : 'stat',
            attrs : named(constants.statNames[s])
        })),
        low,
        make('input',
            {type : 'text', value : entry.note, className : 'note-text', attrs : named('备注')}),
        remove,
    ];
    row.append(make('td', {className : 'id-cell', text : String(entry.id)}),
        ...cells.map((cell) => make('td', {className : `${cell.className || 'low'}-cell`}, cell)));
    row.addEventListener('change', action('rosterEdit', () => editRosterEntry(entry, row)));
    return row;
}

// Shows the roster; answers the core's view of it, or null after an error box.
function showRoster()
{
    const view = rosterView();
    if (!view)
        return null;
    const head = [ '编号', '名', ...constants.statNames, '80级以下', '备注', '删除' ];
    const classes = [
        'id', 'name', ...constants.statNames.map(() => 'stat'), 'low', 'note-text', 'remove'
    ].map((c) => `${c}-cell`);
    const table = make('table', {className : 'list roster'},
        make('thead', {},
            make('tr', {},
                ...head.map((title, c) => make(
                                'th', {scope : 'col', text : title, className : classes[c]})))),
        make('tbody', {}, ...view.entries.map(entryRow)));
    $('#roster-table')
        .replaceChildren(view.entries.length === 0
                ? note('我的宠物还是空的：在上面添加，或导入一个文件。')
                : table);
    rosterStatus(`${view.entries.length} 只`);
    showCounts($('#roster-stock'), view.stock);
    return view;
}

function rosterShown(json)
{
    const view = showRoster();
    announce(RosterChanged, {json, stock : view ? view.stock : null});
}

// A change through the store; the result for the roster shown, or null after an error box.
function change(makeChange)
{
    const result = store.change(makeChange);
    if (!accepted(result)) {
        showRoster();
        return null;
    }
    rosterShown(result.json);
    return result;
}

// A pet added as the roster takes a typed name: added (then added() runs), the pets it
// may mean offered in place, and a pick among them finishes the 添加 that offered them, or
// the roster's refusal said in place, beside the boxes the player mends.
function addRosterEntry(entry, place, added = () => {})
{
    const result = store.change((json) => calculator.rosterAdd(json, entry));
    if (result.error !== undefined) {
        place.replaceChildren(
            make('p', {className : 'note refusal', text : result.error, attrs : {role : 'alert'}}));
        place.hidden = false;
        return;
    }
    rosterShown(result.json);
    if (result.choices) {
        showChoices(place, result.text, result.choices, (chosen) => {
            showChoices(place, '', [], null);
            addRosterEntry({...entry, name : chosen}, place, added);
        });
        return;
    }
    showChoices(place, '', [], null);
    rosterStatus(result.status);
    added();
}

const addStats = () => $$('.roster-add .roster-stats input');

// The form ready for the next pet: each pet has its own stats, so none stay from the last.
function clearAddForm()
{
    $('#roster-name').value = '';
    addStats().forEach((input) => { input.value = '0'; });
    $('#roster-low').checked = false;
    $('#roster-note').value = '';
    showSuggestions([]);
    $('#roster-name').focus();
}

function addTypedPet()
{
    const entry = {
        name : $('#roster-name').value,
        stats : readStats(addStats()),
        belowLevel80 : $('#roster-low').checked,
        note : $('#roster-note').value,
    };
    showSuggestions([]);
    addRosterEntry(entry, $('#roster-resolution'), clearAddForm);
    if (!$('#roster-resolution .refusal'))
        return;
    $('#roster-name').focus();
    $('#roster-name').select();
}

// The names the core suggests for what is typed so far (name, pinyin, initials); a pick
// puts the name in and leads on to the stats.
function showSuggestions(names)
{
    const place = $('#roster-suggestions');
    place.replaceChildren(...names.map((name) => {
        const button = make('button', {type : 'button', text : name, attrs : {role : 'option'}});
        button.addEventListener('click', () => {
            $('#roster-name').value = name;
            showSuggestions([]);
            const first = addStats()[0];
            first.focus();
            first.select();
        });
        return button;
    }));
    place.hidden = names.length === 0;
}

function suggestNames()
{
    const typed = $('#roster-name').value;
    const result = typed.trim() === '' ? {names : []} : calculator.rosterSuggest(typed);
    showSuggestions(result.error === undefined ? result.names : []);
}

// "加入面板里的" for a panel: its pet with the stats and flag the panel shows now.
function addPanelPet(panel)
{
    const name = pickedName(panel);
    if (name === '') {
        rosterStatus(`请先在${panel.section.dataset.caption}选好宠物。`);
        return;
    }
    addRosterEntry({
        name,
        stats : readStats(panel.stats),
        belowLevel80 : panel.belowLevel80.checked,
        note : ''
    },
        $('#roster-resolution'));
}

// A cell edited: the row as it reads now, or put back as it was when the core refuses it
// (a name that may mean several pets offers them beside the add row).
function editRosterEntry(entry, row)
{
    const stats = $$('input.stat', row).map((input, s) => {
        const value = Number.parseInt(input.value, 10);
        return Number.isNaN(value) ? entry.stats[s] : value;
    });
    const edited = {
        name : $('input.name', row).value,
        stats,
        belowLevel80 : $('input.low', row).checked,
        note : $('input.note-text', row).value
    };
    const result = change((json) => calculator.rosterEdit(json, entry.id, edited));
    if (!result?.choices)
        return;
    const place = $('#roster-resolution');
    showRoster();
    showChoices(place, result.text, result.choices, (chosen) => {
        showChoices(place, '', [], null);
        change((json) => calculator.rosterEdit(json, entry.id, {...edited, name : chosen}));
    });
}

function removeRosterEntry(entry)
{
    const result = change((json) => core.Calculator.rosterRemove(json, entry.id));
    if (!result)
        return;
    removedEntries.push({id : entry.id, entry, index : result.index});
    $('#roster-undo').disabled = false;
    rosterStatus(result.status);
}

function undoRemoval()
{
    const removed = removedEntries.pop();
    $('#roster-undo').disabled = removedEntries.length === 0;
    if (!removed)
        return;
    const result = change(
        (json) => core.Calculator.rosterRestore(json, removed.id, removed.entry, removed.index));
    if (result)
        rosterStatus(result.status);
}

function editStock(counts)
{
    change((json) => core.Calculator.rosterSetStock(json, counts));
}

async function importRoster(file)
{
    const bytes = new Uint8Array(await file.arrayBuffer());
    const result = change((json) => core.Calculator.rosterImport(json, bytes));
    if (result)
        rosterStatus(result.status);
}

function exportRoster(csv)
{
    const result = core.Calculator.rosterExport(store.json(), csv);
    if (!accepted(result))
        return;
    const blob = new Blob([ result.text ], {type : csv ? 'text/csv' : 'application/json'});
    const link = make(
        'a', {href : URL.createObjectURL(blob), download : csv ? '我的宠物.csv' : '我的宠物.json'});
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The roster kept from the last visit, read once the data file is loaded.
export async function loadRoster()
{
    const kept = await store.load();
    if (kept.aside !== undefined)
        critical(core.Calculator.rosterKeptAside(kept.error, kept.aside));
    else if (kept.error !== undefined)
        critical(kept.error);
    loaded = true;
    rosterShown(store.json());
}

export function setUpRoster()
{
    store = keepRoster({
        read : (json) => calculator.roster(json),
        shown : rosterShown,
        refused : critical,
        unsaved : () => rosterStatus('浏览器不让保存：我的宠物只在这次打开时有效'),
    });
    $('.roster-add .roster-stats').append(...constants.statNames.map((c) => statBox(c, 0)));
    $('#roster-add').addEventListener('click', action('rosterAdd', addTypedPet));
    // Enter in any box of the form adds, as 添加 does.
    $('.roster-add').addEventListener('keydown', (event) => {
        if (event.key === 'Enter' && event.target.matches('input')) {
            event.preventDefault();
            action('rosterAdd', addTypedPet)();
        }
    });
    $('#roster-name').addEventListener('input', action('rosterSuggest', suggestNames));
    // Down from the name box goes into the suggestions.
    $('#roster-name').addEventListener('keydown', (event) => {
        const first = $('#roster-suggestions button');
        if (event.key === 'ArrowDown' && first && !$('#roster-suggestions').hidden) {
            event.preventDefault();
            first.focus();
        }
    });
    $$('.roster-from-panel').forEach((button) => {
        button.addEventListener(
            'click', action('rosterAdd', () => addPanelPet(pets[button.dataset.panel])));
    });
    $('#roster-undo').addEventListener('click', action('rosterUndo', undoRemoval));
    $('#roster-import').addEventListener('change', (event) => {
        const [file] = event.target.files;
        event.target.value = '';
        if (file)
            importRoster(file).catch(reportError);
    });
    $('#roster-export-json')
        .addEventListener('click', action('rosterExport', () => exportRoster(false)));
    $('#roster-export-csv')
        .addEventListener('click', action('rosterExport', () => exportRoster(true)));
    buildGrid($('#roster-stock'), '', '库存', {stock : true});
    $('#roster-stock-box summary').textContent = constants.stock.title;
    $('#roster-stock')
        .addEventListener(
            'change', action('rosterStock', () => editStock(readCounts($('#roster-stock')))));
    // The stock typed where a plan is made is this stock too.
    listen(StockEdited, ({counts}) => editStock(counts));
    // Which pets the file knows, and so what they make, may change with it.
    listen(DataLoaded, () => {
        if (loaded)
            rosterShown(store.json());
    });
}
