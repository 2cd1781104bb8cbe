// Every page of the web edition.
//
// The search index lies in parts under s/, each a script that calls quelvoraPart() when it
// has loaded: a page opened from disk may load a script beside it but not fetch a file, so
// the parts are loaded on demand as scripts (window.quelvora.load).
//
// On a page of entries, the entry that the address names gives the page its title (its
// headword, then the dictionary's title), as a reader would name the page; the style sheet
// marks it (:target) and prints it alone. An address whose entry is no longer on the page
// (entries were inserted or removed before it since the link was made) is looked up in the
// index and the page that now holds the entry is opened in its place.
(function () {
  'use strict';
  var script = document.currentScript;
  var root = script && script.src ? script.src.replace(/site\.js([?#].*)?$/, '') : '';
  var parts = {};

  function slot(key) {
    if (!parts[key]) {
      var s = {requested: false};
      s.promise = new Promise(function (resolve, reject) {
        s.resolve = resolve;
        s.reject = reject;
      });
      parts[key] = s;
    }
    return parts[key];
  }

  window.quelvoraPart = function (kind, number, data) {
    slot(kind + number).resolve(data);
  };

  // The part of a kind ('m' the index, 'k' keys, 'g' grams, 'a' addresses), loaded once.
  function load(kind, number) {
    var s = slot(kind + number);
    if (!s.requested) {
      s.requested = true;
      var element = document.createElement('script');
      element.src = root + (kind === 'm' ? 's/index.js' : 's/' + kind + '/' + number + '.js');
      element.onerror = function () {
        s.reject(new Error('the search index cannot be loaded: ' + element.src));
      };
      document.head.appendChild(element);
    }
    return s.promise;
  }

  // The 32-bit FNV-1a hash of a text's UTF-16 code units, as the export computes it.
  function hash(text) {
    var h = 2166136261;
    for (var i = 0; i < text.length; i++) {
      h ^= text.charCodeAt(i);
      h = Math.imul(h, 16777619) >>> 0;
    }
    return h;
  }

  // The numbers of a string that the export wrote: each in five-bit groups, the most
  // significant first, each group a character of digits, 32 added to each group that
  // another follows.
  var digits = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-';
  var digitValue = {};
  for (var d = 0; d < digits.length; d++) digitValue[digits.charCodeAt(d)] = d;

  function numbers(text) {
    var out = [], value = 0;
    for (var i = 0; i < text.length; i++) {
      var v = digitValue[text.charCodeAt(i)];
      value = value * 32 + (v & 31);
      if (v < 32) {
        out.push(value);
        value = 0;
      }
    }
    return out;
  }

  // The last i with list[i] <= n.
  function lastAtMost(list, n) {
    var low = 0, high = list.length - 1;
    while (low < high) {
      var mid = (low + high + 1) >> 1;
      if (list[mid] <= n) low = mid; else high = mid - 1;
    }
    return low;
  }

  // An entry's headword, reading, address and page.
  function entry(n) {
    return load('m', 0).then(function (index) {
      var part = lastAtMost(index.keys, n);
      return load('k', part).then(function (keys) {
        var i = n - index.keys[part];
        var headword = keys[0][2 * i], reading = keys[0][2 * i + 1];
        return {
          number: n,
          headword: headword,
          reading: reading,
          address: keys[1][i] || headword + '\u300a' + reading + '\u300b',
          file: lastAtMost(index.files, n)
        };
      });
    });
  }

  function href(e) {
    return root + 'e/' + e.file + '.html#' + encodeURIComponent(e.address);
  }

  // The entry whose address this is, or null.
  function findAddress(address) {
    var h = hash(address);
    return load('m', 0).then(function (index) {
      return load('a', h % index.addresses);
    }).then(function (part) {
      // Each entry's hash, then its difference from the entry before.
      var pairs = numbers(part), candidates = [], n = 0;
      for (var i = 0; i < pairs.length; i += 2) {
        n += pairs[i + 1];
        if (pairs[i] === h) candidates.push(entry(n));
      }
      return Promise.all(candidates);
    }).then(function (found) {
      return found.filter(function (e) { return e.address === address; })[0] || null;
    });
  }

  window.quelvora = {root: root, load: load, hash: hash, numbers: numbers, lastAtMost: lastAtMost,
                     entry: entry, href: href, findAddress: findAddress};

  var home = document.querySelector('header .home');
  var dictionaryTitle = home ? home.textContent : '';

  function fragment() {
    try {
      return decodeURIComponent(window.location.hash.slice(1));
    } catch (e) {
      return window.location.hash.slice(1);
    }
  }

  function showTarget() {
    var id = fragment();
    var target = id ? document.getElementById(id) : null;
    var named = !!target && target.classList.contains('entry');
    document.documentElement.classList.toggle('entry-named', named);
    if (named) {
      var headword = target.querySelector('.headword');
      if (headword) document.title = headword.textContent + ' \u2013 ' + dictionaryTitle;
      return;
    }
    if (id && !target && document.querySelector('main .entry')) {
      findAddress(id).then(function (e) {
        var page = '/e/' + (e ? e.file : '') + '.html';
        if (e && window.location.pathname.slice(-page.length) !== page)
          window.location.replace(href(e));
      }, function () {});
    }
  }

  window.addEventListener('hashchange', showTarget);
  showTarget();
})();
