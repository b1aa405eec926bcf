// The page made for tests only (make_site.mjs --test-parameters): its address
// sets up a run. A play script's "store" lines write the stored settings, so a
// page that players are served never brings this file.
//   ?script=TEXT      a play script, its lines URL-encoded (dumps go to the console)
//   ?seed=N           the random seed
//   ?scene=NAME       open this scene instead of the loading screen
//   ?frames=N         stop after N frames
//   ?online=0|1       force the reachability answer
//   ?ads=always       the local ad network fills every load (never, by default)
//   ?unpaced=1        frames as fast as they come, not one per display refresh
(function () {
  var query = new URLSearchParams(window.location.search);
  var args = [];
  var number = /^[0-9]+$/;
  if (query.has('seed') && number.test(query.get('seed'))) args.push('--seed', query.get('seed'));
  if (query.has('frames') && number.test(query.get('frames'))) args.push('--frames', query.get('frames'));
  if (query.has('scene')) args.push('--scene', query.get('scene'));
  if (query.get('online') === '0') args.push('--offline');
  if (query.get('online') === '1') args.push('--online');
  if (query.get('ads') === 'always') args.push('--ad-fill', 'always');
  if (query.has('script')) args.push('--script', '/page/run.play');
  window.grTestParameters = {
    args: args,
    script: query.has('script') ? query.get('script') : null,
    unpaced: query.get('unpaced') === '1'
  };
})();
