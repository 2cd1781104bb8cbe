// The searches of the web edition. The headword search: every entry whose headword, two
// spaces and reading contain the typed text, in the order of the dictionary, the text
// folded as the viewer folds it (U+301C as U+FF5E...) and otherwise compared exactly (no
// case or width folding, spaces included). The body search: see bodySearch below.
// Deliberate: the headword search shows the first 5001 hits of more (a list to browse),
// where the body search fails beyond 5001 as the window's does.
//
// It loads only what the text needs: the gram parts of a few of its pairs of characters
// (its one character, for a text of one), whose lists of entries, intersected, are the
// candidates; then the key parts that hold the candidates, against which the text is
// tested whole. A gram held by too many entries to be listed narrows nothing; a text made
// only of such grams tests every entry.
(function () {
  'use strict';
  var quelvora = window.quelvora;
  var field = document.querySelector('form.search input[name="q"]');
  var note = document.getElementById('note');
  var hits = document.getElementById('hits');
  var limit = 5001;
  // At most this many grams of a text are looked up: a rare text is told by a few, and
  // each costs a part to load. The body search's filters share a bucket among several
  // grams, so it looks up more of them.
  var gramsLooked = 4;
  var bodyGramsLooked = 8;
  var bodyPairsLooked = 4;

  // A name of more than shown characters (the page's data-shown) ends in an ellipsis in the
  // list, as in the lists of the other pages; the entry shows the whole of it.
  var shown = Number(hits.getAttribute('data-shown')) || 200;
  function shortened(text) {
    if (text.length <= shown) return text;
    var cut = shown, last = text.charCodeAt(cut - 1);
    if (last >= 0xd800 && last <= 0xdbff) cut--;
    return text.slice(0, cut) + '\u2026';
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

  // The grams of a text that the index lists: the text itself when it is shorter than
  // size, else its runs of size characters; at most the given number, spread over it.
  function grams(text, size, most) {
    if (text.length <= size) return [text];
    var all = [];
    for (var i = 0; i + size <= text.length; i++) {
      var g = text.substr(i, size);
      if (all.indexOf(g) < 0) all.push(g);
    }
    if (all.length <= most) return all;
    var chosen = [];
    for (var k = 0; k < most; k++)
      chosen.push(all[Math.round(k * (all.length - 1) / (most - 1))]);
    return chosen;
  }

  // A gram's entries from the differences between them.
  function decode(differences) {
    var entries = quelvora.numbers(differences), n = 0;
    for (var i = 0; i < entries.length; i++) entries[i] = n += entries[i];
    return entries;
  }

  function intersect(a, b) {
    var out = [], i = 0, j = 0;
    while (i < a.length && j < b.length) {
      if (a[i] < b[j]) i++;
      else if (a[i] > b[j]) j++;
      else { out.push(a[i]); i++; j++; }
    }
    return out;
  }

  // The entries that may hold the text, in order, or null for every entry.
  function candidates(index, text) {
    var looked = grams(text, 2, gramsLooked);
    return Promise.all(looked.map(function (g) {
      return quelvora.load('g', quelvora.hash(g) % index.grams);
    })).then(function (parts) {
      var lists = [];
      for (var i = 0; i < looked.length; i++) {
        var listed = parts[i][looked[i]];
        if (listed === undefined) return [];
        if (typeof listed !== 'number') lists.push(decode(listed));
      }
      if (lists.length === 0) return null;
      lists.sort(function (a, b) { return a.length - b.length; });
      return lists.reduce(intersect);
    });
  }

  // Every entry that holds the text: {number, headword, reading, address, file}.
  function headwordSearch(text) {
    return quelvora.load('m', 0).then(function (index) {
      return candidates(index, text).then(function (found) {
        var partsNeeded = [];
        var each = function (n) {
          var p = quelvora.lastAtMost(index.keys, n);
          if (partsNeeded[partsNeeded.length - 1] !== p) partsNeeded.push(p);
        };
        if (found === null) for (var p = 0; p < index.keys.length; p++) partsNeeded.push(p);
        else found.forEach(each);
        return Promise.all(partsNeeded.map(function (p) { return quelvora.load('k', p); }))
          .then(function (loaded) {
            var result = [];
            loaded.forEach(function (keys, i) {
              var first = index.keys[partsNeeded[i]];
              for (var k = 0; 2 * k < keys[0].length; k++) {
                var headword = keys[0][2 * k], reading = keys[0][2 * k + 1];
                if ((headword + '  ' + reading).indexOf(text) < 0) continue;
                var n = first + k;
                result.push({
                  number: n, headword: headword, reading: reading,
                  address: keys[1][k] || headword + '\u300a' + reading + '\u300b',
                  file: quelvora.lastAtMost(index.files, n)
                });
              }
            });
            return result;
          });
      });
    });
  }

  function inflate(block) {
    if (!block.text) {
      var packed = atob(block[2]);
      var bytes = new Uint8Array(packed.length);
      for (var i = 0; i < packed.length; i++) bytes[i] = packed.charCodeAt(i);
      var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
      block.text = new Response(stream).text();
    }
    return block.text;
  }

  // The body search: every record whose headword, reading and body lines joined with
  // nothing between (cross-reference and picture lines left out) hold the text, as the
  // window's body search reads the records. The blocks that may hold it are those whose
  // filters hold every gram looked up; only they are inflated and tested. Resolves to
  // {failed, hits}, hits as the headword search gives them.
  function bodySearch(text) {
    return quelvora.load('n', 0).then(function (info) {
      if (info.fails) return {failed: true, hits: []};
      // A bucket is shared by several grams: its triples, pairs and characters together
      // tell a text far better than any one of them.
      var looked = grams(text, 3, bodyGramsLooked);
      if (text.length > 1) {
        grams(text, 2, bodyPairsLooked).concat(grams(text, 1, bodyPairsLooked))
          .forEach(function (g) { if (looked.indexOf(g) < 0) looked.push(g); });
      }
      var buckets = looked.map(function (g) { return quelvora.hash(g) % info.buckets; });
      return Promise.all(buckets.map(function (b) {
        return quelvora.load('f', Math.floor(b / info.bucketsPerPart));
      })).then(function (parts) {
        var bytes = Math.ceil(info.blocks / 8), common = new Uint8Array(bytes).fill(255);
        buckets.forEach(function (b, i) {
          var bits = atob(parts[i][b % info.bucketsPerPart]);
          for (var k = 0; k < bytes; k++) common[k] &= bits.charCodeAt(k);
        });
        var blocks = [];
        for (var n = 0; n < info.blocks; n++) if (common[n >> 3] & (1 << (n & 7))) blocks.push(n);
        return Promise.all(blocks.map(function (n) {
          return quelvora.load('t', n).then(function (block) {
            return inflate(block).then(function (all) { return [block, all]; });
          });
        }));
      }).then(function (loaded) {
        var found = [];
        loaded.forEach(function (pair) {
          var lengths = pair[0][1], all = pair[1], at = 0;
          for (var r = 0; r < lengths.length; r += 4) {
            var size = lengths[r] + lengths[r + 1] + lengths[r + 2];
            if (all.substr(at, size).indexOf(text) >= 0) {
              found.push({headword: all.substr(at, lengths[r]),
                          reading: all.substr(at + lengths[r], lengths[r + 1]),
                          number: lengths[r + 3]});
            }
            at += size;
          }
        });
        // The window fails a search of more hits than its tables hold.
        if (found.length > limit) return {failed: true, hits: []};
        return Promise.all(found.map(function (hit) {
          return hit.number < 0 ? hit : quelvora.entry(hit.number);
        })).then(function (entries) {
          return {failed: false, hits: entries.map(function (e, i) {
            return {headword: found[i].headword, reading: found[i].reading, number: e.number,
                    address: e.address, file: e.file};
          })};
        });
      });
    });
  }

  var latest = 0;

  function show(found) {
    while (hits.firstChild) hits.removeChild(hits.firstChild);
    if (found.failed) {
      note.textContent = '\u8f9e\u66f8\u8aad\u307f\u8fbc\u307f\u306b\u5931\u6557\u3057\u307e\u3057\u305f';
      return;
    }
    found = found.hits;
    var count = found.length;
    for (var i = 0; i < count && i < limit; i++) {
      var item = document.createElement('li');
      // A record that no listing shows has no page to open.
      var link = document.createElement(found[i].number >= 0 ? 'a' : 'span');
      if (found[i].number >= 0) link.href = quelvora.href(found[i]);
      link.textContent = shortened(found[i].headword) + ' \u300a ' + shortened(found[i].reading) + ' \u300b';
      item.appendChild(link);
      hits.appendChild(item);
    }
    if (count === 0) note.textContent = '\u8a72\u5f53\u3059\u308b\u3082\u306e\u304c\u3042\u308a\u307e\u305b\u3093';
    else if (count > limit) note.textContent = count + '\u4ef6\uff08\u5148\u982d\u306e' + limit + '\u4ef6\u3092\u8868\u793a\uff09';
    else note.textContent = count + '\u4ef6';
  }

  function search(text) {
    var run = ++latest;
    if (isBlank(text)) {
      while (hits.firstChild) hits.removeChild(hits.firstChild);
      note.textContent = '';
      return;
    }
    var searching = mode() === 'body' ? bodySearch(fold(text)) :
      headwordSearch(fold(text)).then(function (found) { return {failed: false, hits: found}; });
    searching.then(function (found) {
      if (run === latest) show(found);
    }, function (error) {
      if (run === latest) note.textContent = String(error.message || error);
    });
  }

  // The search stands in the address (search.html?q=...), replaced rather than pushed at
  // each change, so that reloading, going Back to the page or sharing its address shows
  // the same hits.
  var modes = document.querySelectorAll('input[name="mode"]');

  function mode() {
    for (var i = 0; i < modes.length; i++) if (modes[i].checked) return modes[i].value;
    return 'headword';
  }

  function remember(text) {
    var query = text ? '?q=' + encodeURIComponent(text) : '';
    if (text && mode() === 'body') query += '&mode=body';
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
  for (var m = 0; m < modes.length; m++) {
    modes[m].checked = modes[m].value === (params.get('mode') === 'body' ? 'body' : 'headword');
    modes[m].addEventListener('change', function () { run(field.value); });
  }
  field.addEventListener('input', function () { run(field.value); });
  field.form.addEventListener('submit', function (event) {
    event.preventDefault();
    run(field.value);
  });
  search(text);
  field.focus();
})();
