// The cue sheet page's functions: the sharing server serves this file beside the page.
// Rows and columns are counted from 0 as the page's table writes them.

function qvCell(table, row, col) {
  if (!table || row < 0 || row >= table.rows.length) return null;
  var cells = table.rows[row].cells;
  return col >= 0 && col < cells.length ? cells[col] : null;
}

function qvInput(table, row, col) {
  var cell = qvCell(table, row, col);
  return cell ? cell.querySelector('input') : null;
}

function qvText(table, row, col) {
  var cell = qvCell(table, row, col);
  return cell ? cell.textContent.trim() : '';
}

// Copies the clicked row's level down the rows that follow while their group is the same.
function fillDownWhileEqual(tableId, row, inputCol, groupCol) {
  var table = document.getElementById(tableId);
  var source = qvInput(table, row, inputCol);
  if (!source) return;
  var group = qvText(table, row, groupCol);
  for (var r = row + 1; table && r < table.rows.length; r++) {
    if (qvText(table, r, groupCol) !== group) break;
    var input = qvInput(table, r, inputCol);
    if (input) input.value = source.value;
  }
}

// Empties every level field of the column.
function resetColumn(tableId, col) {
  var table = document.getElementById(tableId);
  for (var r = 0; table && r < table.rows.length; r++) {
    var input = qvInput(table, r, col);
    if (input) input.value = '';
  }
}

function resetElementValue(id) {
  var element = document.getElementById(id);
  if (element) element.value = '';
}

// A level as USITT ASCII takes it: 0 to 100 percent, FL for full or Hxx in hexadecimal; null
// for anything else.
function qvLevel(text) {
  var level = text.trim().toUpperCase();
  if (level === 'FL') return 'FL';
  if (/^H[0-9A-F]{1,2}$/.test(level)) return level;
  if (/^\d{1,3}$/.test(level) && parseInt(level, 10) <= 100) return String(parseInt(level, 10));
  return null;
}

function qvFieldValue(id, fallback) {
  var element = document.getElementById(id);
  var value = element ? element.value.trim() : '';
  return /^[0-9.:\/]+$/.test(value) ? value : fallback;
}

// Appends one cue in USITT ASCII to the output area: the cue number, its up and down times and
// the channels that have a level, at most eight to a line.
function createASCII(tableId, outputId, chanCol, inputCol) {
  var table = document.getElementById(tableId);
  var output = document.getElementById(outputId);
  if (!table || !output) return;
  var levels = [];
  for (var r = 0; r < table.rows.length; r++) {
    var input = qvInput(table, r, inputCol);
    var chan = qvText(table, r, chanCol);
    if (!input || !/^\d+$/.test(chan)) continue;
    var level = qvLevel(input.value);
    if (level !== null) levels.push(chan + '/' + level);
  }
  var text = 'Cue ' + qvFieldValue('cuenumber', '1') + '\n';
  text += 'Up ' + qvFieldValue('uptime', '5') + '\n';
  text += 'Down ' + qvFieldValue('downtime', '5') + '\n';
  for (var i = 0; i < levels.length; i += 8)
    text += 'Chan ' + levels.slice(i, i + 8).join(' ') + '\n';
  output.value += text;
}
