// The core runs in a worker, so that a long build leaves the page responsive. The page makes
// the worker from the source text of this function and of the module's factory (a blob:
// worker): a page opened from a file:// address may not start a worker from a file.
function eptWorkerMain(scope, createEptModule) {
  const ready = Promise.resolve(createEptModule()).then((module) => ({
    module,
    ept: new module.Eptable(),
  }));

  function run(module, ept, op, args) {
    switch (op) {
      case 'init':
        return {
          colors: module.Eptable.colors(),
          scatter: [module.scatterWidth, module.scatterHeight],
          histogram: [module.histogramWidth, module.histogramHeight],
        };
      case 'loadList':
        return ept.loadList(args.bytes);
      case 'build':
        return ept.build(args.pane, args.fileLines, args.options, (step, done, total) =>
          scope.postMessage({progress: {step, done, total}}));
      case 'choicesFile':
        return ept.choicesFile(args.choices);
      case 'crcNames':
        return ept.crcNames(args.crc);
      case 'openTable':
        return ept.openTable(args.bytes);
      case 'lookup':
        return ept.lookup(args.query, args.limit);
      case 'dumpList':
        return ept.dumpList();
      default:
        throw new Error('unknown request ' + op);
    }
  }

  scope.onmessage = async (event) => {
    const {id, op, args} = event.data;
    try {
      const {module, ept} = await ready;
      scope.postMessage({id, result: run(module, ept, op, args || {})});
    } catch (e) {
      scope.postMessage({id, error: String(e && e.stack ? e.stack : e)});
    }
  };
}
