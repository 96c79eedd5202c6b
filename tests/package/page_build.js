'use strict';

// Opens the page of an unzipped release from its folder (a file:// address) in headless
// chromium, builds the table of a list there as a user would, and saves the downloaded table.
// Prints the version the page's footer gives; with SCREENSHOT, saves a picture of the whole page after the build.
// Usage: node page_build.js PAGE_DIR LIST TABLE_OUT [SCREENSHOT]

const fs = require('node:fs');
const path = require('node:path');

const [pageDir, list, tableOut, screenshot] = process.argv.slice(2);
process.env.EPT_PAGE_DIR = path.resolve(pageDir);
module.paths.unshift(path.join(__dirname, '..', '..', 'web', 'node_modules'));
const h = require('../../web/tests/harness.js');

(async () => {
  const browser = await h.launchBrowser();
  try {
    const driver = await h.PageDriver.open(browser);
    try {
      await driver.openList(path.resolve(list));
      await driver.build();
      const table = await driver.downloadTable();
      fs.writeFileSync(tableOut, table.bytes);
      console.log(await driver.text('#version'));
      if (screenshot) await h.wholePageScreenshot(driver.page, screenshot);
      if (driver.errors.length) throw new Error('the page reported: ' + driver.errors.join('; '));
      const foreign = h.foreignRequests(driver.requests, h.pageUrl.slice(0,
          h.pageUrl.lastIndexOf('/') + 1));
      if (foreign.length) throw new Error('requests beyond the page\'s files: ' + foreign);
    } finally {
      await driver.close();
    }
  } finally {
    await h.closeBrowser(browser);
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
