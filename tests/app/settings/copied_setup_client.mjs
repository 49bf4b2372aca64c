// Connects the protocol's official client with the setup line a person copied from the MCP
// page ("claude mcp add --transport http <name> <address> --header \"Authorization: …\""),
// lists the tools and prints one JSON object: {"tools": <count>} or {"refused": <message>, "status": <HTTP status>}.
//   node copied_setup_client.mjs <file holding the copied line>
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import { readFileSync } from 'node:fs';

const line = readFileSync(process.argv[2], 'utf8');
const address = line.match(/--transport http \S+ (\S+)/)[1];
const header = line.match(/--header "([^:]+): ([^"]+)"/);
const transport = new StreamableHTTPClientTransport(new URL(address), {
  requestInit: { headers: { [header[1]]: header[2] } },
});
const client = new Client({ name: 'tallowin-settings-tests', version: '1.0.0' });
try {
  await client.connect(transport);
  const { tools } = await client.listTools();
  console.log(JSON.stringify({ tools: tools.length, server: client.getServerVersion()?.name ?? '' }));
  await client.close();
} catch (error) {
  console.log(JSON.stringify({ refused: String(error?.message ?? error), status: error?.code ?? null }));
}
