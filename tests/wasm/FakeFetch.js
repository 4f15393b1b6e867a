// A scripted fetch for the transport's tests (node has its own switched off here). What a
// request gets depends on its path below the address (less a leading /scores):
//   /echo...        201, the request as the page made it, as JSON
//   /retry/<value>  429 with Retry-After: <value> (URL-decoded; "-" for none, "date+N" for
//                   the HTTP date N seconds from now)
//   /down           a failed fetch (no connection)
//   /never          no answer until its signal aborts it
// Every call is kept in globalThis.fakeFetch.calls.
globalThis.fakeFetch = { calls: [], aborted: 0 };
globalThis.fetch = function (url, init) {
  init = init || {};
  globalThis.fakeFetch.calls.push({ url: url, init: init });
  var path = url.replace(/^[a-z]+:\/\/[^/]+/, '').replace(/^\/scores/, '');
  var answer = function (status, headers, text) {
    return Promise.resolve({
      status: status,
      headers: { get: function (name) { return Object.prototype.hasOwnProperty.call(headers, name) ? headers[name] : null; } },
      text: function () { return Promise.resolve(text); }
    });
  };
  if (path.indexOf('/echo') === 0) {
    return answer(201, {}, JSON.stringify({
      url: url, method: init.method, headers: init.headers, body: init.body,
      cache: init.cache, credentials: init.credentials, hasSignal: !!init.signal
    }));
  }
  if (path.indexOf('/retry/') === 0) {
    var value = decodeURIComponent(path.substring('/retry/'.length));
    var later = /^date\+([0-9]+)$/.exec(value);
    if (later) value = new Date(Date.now() + 1000 * Number(later[1])).toUTCString();
    return answer(429, value === '-' ? {} : { 'Retry-After': value }, '{"error":"rate_limited"}');
  }
  if (path === '/down') return Promise.reject(new TypeError('Failed to fetch'));
  if (path === '/never') {
    return new Promise(function (resolve, reject) {
      init.signal.addEventListener('abort', function () {
        globalThis.fakeFetch.aborted++;
        reject(new Error('The operation was aborted'));
      });
    });
  }
  return answer(404, {}, '{"error":"not_found"}');
};
