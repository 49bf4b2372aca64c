// What the scripts that drive the protocol's official client share: the client connected
// with the setup line a person copied from the MCP page ("claude mcp add --transport http
// <name> <address> --header \"Authorization: …\""), read from the file named by the
// script's first argument.
//   printAsCopiedLineClient(name, use): connects as the client `name`, prints the object
//   `use(client)` gives as one JSON line and closes; when the server refuses, it prints
//   {"refused": <message>, "status": <HTTP status>} instead.
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import { readFileSync } from 'node:fs';

export async function printAsCopiedLineClient(name, use) {
  const line = readFileSync(process.argv[2], 'utf8');
  const address = line.match(/--transport http \S+ (\S+)/)[1];
  const header = line.match(/--header "([^:]+): ([^"]+)"/);
  const transport = new StreamableHTTPClientTransport(new URL(address), {
    requestInit: { headers: { [header[1]]: header[2] } },
  });
  const client = new Client({ name, version: '1.0.0' });
  try {
    await client.connect(transport);
    console.log(JSON.stringify(await use(client)));
    await client.close();
  } catch (error) {
    console.log(JSON.stringify({ refused: String(error?.message ?? error), status: error?.code ?? null }));
  }
}
