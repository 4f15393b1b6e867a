// A stand-in for what the page's share uses (node has none of it): navigator.share, the
// asynchronous clipboard, the copy command on a text area, a touch screen or not, and the
// page's address. globalThis.fakeShare.setUp(options) chooses how each behaves; what was
// asked of them is kept in fakeShare.calls ("share <text>", "clipboard <text>", "command <text>").
(function () {
  var fake = globalThis.fakeShare = { calls: [], options: {} };
  function error(name) {
    var e = new Error(name);
    e.name = name;
    return e;
  }
  var nav = { languages: ['en'], language: 'en', maxTouchPoints: 0 };
  Object.defineProperty(globalThis, 'navigator', { value: nav, configurable: true, writable: true });
  globalThis.window = globalThis.window || globalThis;
  globalThis.location = { protocol: 'https:', origin: 'https://play.example.org', pathname: '/corvanta/',
                          search: '?daily=2027-03-01' };
  var selected = null;
  globalThis.document = {
    body: {
      appendChild: function () {},
      removeChild: function () {}
    },
    createElement: function () {
      var area = { style: {}, value: '', setAttribute: function () {} };
      area.select = function () { selected = area; };
      return area;
    },
    execCommand: function (name) {
      if (name !== 'copy' || !selected) return false;
      fake.calls.push('command ' + selected.value);
      return !!fake.options.command;
    }
  };
  // options: touch (bool), share ('none', 'resolve', 'AbortError', 'NotAllowedError',
  // 'TypeError', 'throw'), canShare (false: the text cannot be shared), clipboard ('none',
  // 'resolve', 'reject'), command (bool: the copy command works), protocol.
  fake.setUp = function (options) {
    fake.options = options;
    fake.calls = [];
    nav.maxTouchPoints = options.touch ? 5 : 0;
    delete nav.share;
    delete nav.canShare;
    delete nav.clipboard;
    if (options.share && options.share !== 'none') {
      nav.share = function (data) {
        fake.calls.push('share ' + data.text);
        if (options.share === 'throw') throw error('TypeError');
        if (options.share === 'resolve') return Promise.resolve();
        return Promise.reject(error(options.share));
      };
      if (options.canShare === false) nav.canShare = function () { return false; };
    }
    if (options.clipboard && options.clipboard !== 'none') {
      nav.clipboard = {
        writeText: function (text) {
          fake.calls.push('clipboard ' + text);
          return options.clipboard === 'resolve' ? Promise.resolve() : Promise.reject(error('NotAllowedError'));
        }
      };
    }
    globalThis.location.protocol = options.protocol || 'https:';
  };
})();
