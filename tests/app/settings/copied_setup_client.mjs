// Connects the protocol's official client with the setup line a person copied from the MCP
// page, lists the tools and prints one JSON object: {"tools": <count>, "server": <its name>}
// or {"refused": <message>, "status": <HTTP status>}.
//   node copied_setup_client.mjs <file holding the copied line>
import { printAsCopiedLineClient } from './copied_line_client.mjs';

await printAsCopiedLineClient('tallowin-settings-tests', async (client) => {
  const { tools } = await client.listTools();
  return { tools: tools.length, server: client.getServerVersion()?.name ?? '' };
});
