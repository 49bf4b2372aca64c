// Drives the MCP server with the protocol's official client, over HTTP or through the stdio
// bridge, and prints what it saw as one JSON object. Every tool's input schema is compiled
// with ajv in strict mode, so a schema that is not valid JSON Schema fails the run.
//   node sdk_client.mjs http <address> <token>
//   node sdk_client.mjs stdio <bridge> <port> <token>
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import Ajv from 'ajv';

const [how, ...rest] = process.argv.slice(2);
let transport;
if (how === 'http') {
  const [address, token] = rest;
  transport = new StreamableHTTPClientTransport(new URL(address), {
    requestInit: { headers: { Authorization: `Bearer ${token}` } },
  });
} else {
  const [bridge, port, token] = rest;
  transport = new StdioClientTransport({
    command: bridge,
    args: [],
    env: { ZORV_MCP_TOKEN: token, ZORV_MCP_PORT: port, PATH: process.env.PATH ?? '' },
    stderr: 'inherit',
  });
}

const client = new Client({ name: 'tallowin-tests', version: '1.0.0' });
await client.connect(transport);
const seen = { server: client.getServerVersion(), instructions: client.getInstructions() };

const ajv = new Ajv({ strict: true });
const { tools } = await client.listTools();
seen.tools = tools.map((tool) => tool.name);
seen.invalidSchemas = [];
for (const tool of tools) {
  try {
    ajv.compile(tool.inputSchema);
  } catch (error) {
    seen.invalidSchemas.push(`${tool.name}: ${error.message}`);
  }
}

const call = async (name, args) => {
  const result = await client.callTool({ name, arguments: args });
  return result.isError ? { refused: result.content[0].text } : result.structuredContent;
};
seen.describe = await call('home__describe', {});
seen.inserted = await call('home__insert_row', { app: 'notes', table: 'notes', values: { text: 'Lunch at Mori' }, intent: 'Add lunch' });
seen.updated = await call('home__update_row', { app: 'notes', table: 'notes', id: 1, values: { text: 'Dinner at Mori' }, intent: 'Make it dinner' });
seen.read = await call('home__read', { app: 'notes', sql: 'select id, text from notes where id = ?', values: [1] });
seen.counted = await call('home__notes__count', {});
seen.removed = await call('home__remove_row', { app: 'notes', table: 'notes', id: 1, intent: 'Drop it' });
seen.missing = await call('home__update_row', { app: 'notes', table: 'notes', values: {}, intent: 'x' });
try {
  await client.callTool({ name: 'elsewhere__describe', arguments: {} });
  seen.unreached = 'answered';
} catch (error) {
  seen.unreached = error.message;
}
await client.close();
process.stdout.write(JSON.stringify(seen) + '\n');
