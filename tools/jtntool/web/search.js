// The headword search of the web edition: every entry whose headword, two spaces and
// reading contain the typed text, compared exactly (no case or width folding, spaces
// included), in the order of the dictionary.
(function () {
  'use strict';
  var index = window.quelvoraIndex;
  var field = document.querySelector('form.search input[name="q"]');
  var note = document.getElementById('note');
  var hits = document.getElementById('hits');
  var limit = 5001;

  function fileOf(entry) {
    var files = index.files, low = 0, high = files.length - 1;
    while (low < high) {
      var mid = (low + high + 1) >> 1;
      if (files[mid] <= entry) low = mid; else high = mid - 1;
    }
    return low;
  }

  function isBlank(text) {
    return /^[ \u3000]*$/.test(text);
  }

  // The text as the dictionary file can hold it, as the viewer folds it.
  function fold(text) {
    var folding = window.quelvoraFolding || {};
    var out = '';
    for (var i = 0; i < text.length; i++) out += folding[text[i]] || text[i];
    return out;
  }
  window.quelvoraFold = fold;

  function search(text) {
    while (hits.firstChild) hits.removeChild(hits.firstChild);
    note.textContent = '';
    if (isBlank(text)) return;
    text = fold(text);
    var entries = index.entries, count = 0;
    for (var i = 0; i * 2 < entries.length; i++) {
      var headword = entries[2 * i], reading = entries[2 * i + 1];
      if ((headword + '  ' + reading).indexOf(text) < 0) continue;
      count++;
      if (count > limit) continue;
      var item = document.createElement('li');
      var link = document.createElement('a');
      var address = index.addresses[i] || headword + '\u300a' + reading + '\u300b';
      link.href = 'e/' + fileOf(i) + '.html#' + encodeURIComponent(address);
      link.textContent = headword + ' \u300a ' + reading + ' \u300b';
      item.appendChild(link);
      hits.appendChild(item);
    }
    if (count === 0) note.textContent = '\u8a72\u5f53\u3059\u308b\u3082\u306e\u304c\u3042\u308a\u307e\u305b\u3093';
    else if (count > limit) note.textContent = count + '\u4ef6\uff08\u5148\u982d\u306e' + limit + '\u4ef6\u3092\u8868\u793a\uff09';
    else note.textContent = count + '\u4ef6';
  }

  // The search stands in the address (search.html?q=...), replaced rather than pushed at
  // each change, so that reloading, going Back to the page or sharing its address shows
  // the same hits.
  function remember(text) {
    var query = text ? '?q=' + encodeURIComponent(text) : '';
    if (window.location.search === query) return;
    try {
      window.history.replaceState(null, '', window.location.pathname + query);
    } catch (e) {
      // A browser that refuses it for a page from disk keeps the address it had.
    }
  }

  function run(text) {
    remember(text);
    search(text);
  }

  var params = new URLSearchParams(window.location.search);
  var text = params.get('q') || '';
  field.value = text;
  field.addEventListener('input', function () { run(field.value); });
  field.form.addEventListener('submit', function (event) {
    event.preventDefault();
    run(field.value);
  });
  // Back to a page that the browser kept shows it as it was left, field and hits alike.
  search(text);
  field.focus();
})();
