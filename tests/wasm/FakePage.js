// A page of a few elements for the text field's tests (node has no DOM): elements keep
// their styles, attributes, listeners and value; focus and blur move document.activeElement
// and fire "blur" as a browser does. The canvas is 400 x 600 CSS pixels at (10, 20).
(function () {
  function FakeElement(tag) {
    this.tagName = String(tag).toUpperCase();
    this.style = {};
    this.attributes = {};
    this.listeners = {};
    this.value = '';
    this.lang = '';
    this.selection = null;
    this.children = [];
  }
  FakeElement.prototype.setAttribute = function (name, value) { this.attributes[name] = String(value); };
  FakeElement.prototype.getAttribute = function (name) {
    return Object.prototype.hasOwnProperty.call(this.attributes, name) ? this.attributes[name] : null;
  };
  FakeElement.prototype.addEventListener = function (type, f) {
    (this.listeners[type] = this.listeners[type] || []).push(f);
  };
  // Fires an event with the given fields; returns it (defaultPrevented tells).
  FakeElement.prototype.fire = function (type, fields) {
    var ev = { type: type, isComposing: false, defaultPrevented: false, keyCode: 0 };
    ev.preventDefault = function () { ev.defaultPrevented = true; };
    ev.stopPropagation = function () {};
    Object.assign(ev, fields || {});
    (this.listeners[type] || []).slice().forEach(function (f) { f(ev); });
    return ev;
  };
  FakeElement.prototype.focus = function () {
    var before = document.activeElement;
    if (before === this) return;
    document.activeElement = this;
    if (before && before.fire) before.fire('blur');
  };
  FakeElement.prototype.blur = function () {
    if (document.activeElement !== this) return;
    document.activeElement = document.body;
    this.fire('blur');
  };
  FakeElement.prototype.setSelectionRange = function (start, end) { this.selection = [start, end]; };
  FakeElement.prototype.appendChild = function (child) { this.children.push(child); };
  FakeElement.prototype.getBoundingClientRect = function () {
    return this.rect || { left: 0, top: 0, width: 0, height: 0 };
  };

  var created = [];
  var body = new FakeElement('body');
  var canvas = new FakeElement('canvas');
  canvas.rect = { left: 10, top: 20, width: 400, height: 600 };
  globalThis.document = {
    body: body,
    documentElement: { lang: 'en' },
    activeElement: body,
    createElement: function (tag) {
      var el = new FakeElement(tag);
      created.push(el);
      return el;
    },
    getElementById: function (id) { return id === 'canvas' ? canvas : null; },
    addEventListener: function () {}
  };
  globalThis.window = globalThis.window || globalThis;
  if (!globalThis.addEventListener) globalThis.addEventListener = function () {};
  Module.canvas = canvas;
  globalThis.fakePage = {
    canvas: canvas,
    // The page's text field (the last input made), or null.
    field: function () {
      for (var i = created.length - 1; i >= 0; --i) if (created[i].tagName === 'INPUT') return created[i];
      return null;
    },
    inputs: function () { return created.filter(function (e) { return e.tagName === 'INPUT'; }).length; }
  };
})();
