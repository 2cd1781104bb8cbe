// Every page of the web edition. On a page of entries, the entry that the address names
// gives the page its title (its headword, then the dictionary's title), as the reader
// would name the page; the style sheet marks it (:target) and prints it alone.
(function () {
  'use strict';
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
    if (!named) return;
    var headword = target.querySelector('.headword');
    if (headword) document.title = headword.textContent + ' \u2013 ' + dictionaryTitle;
  }

  window.addEventListener('hashchange', showTarget);
  showTarget();
})();
