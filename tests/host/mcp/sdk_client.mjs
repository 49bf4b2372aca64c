// Drives the MCP server with the protocol's official client, over HTTP or through the stdio
// bridge, and prints what it saw as one JSON object. Every tool's input schema is compiled
// with ajv in strict mode, so a schema that is not valid JSON Schema fails the run.
//   node sdk_client.mjs <plan> http <address> <token>
//   node sdk_client.mjs <plan> stdio <bridge> <port> <token>
// The plan names the space, app, table and text column to work on, the function tool to
// call, and optionally more tool calls made at the end, each answered in "calls":
// {"space", "app", "table", "column", "function", "calls": [{"name", "arguments"}]}.
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import Ajv from 'ajv';
import { readFileSync } from 'node:fs';

const [planFile, how, ...rest] = process.argv.slice(2);
const plan = JSON.parse(readFileSync(planFile, 'utf8'));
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
const tool = (verb) => `${plan.space}__${verb}`;
const { app, table, column } = plan;
seen.describe = await call(tool('describe'), {});
seen.inserted = await call(tool('insert_row'), { app, table, values: { [column]: 'Lunch at Mori' }, intent: 'Add lunch' });
const select = `select id, ${column} from ${table} where ${column} = ?`;
const found = await call(tool('read'), { app, sql: select, values: ['Lunch at Mori'] });
const id = found.rows?.[0]?.id;
seen.updated = await call(tool('update_row'), { app, table, id, values: { [column]: 'Dinner at Mori' }, intent: 'Make it dinner' });
seen.read = await call(tool('read'), { app, sql: select, values: ['Dinner at Mori'] });
seen.called = await call(plan.function, {});
seen.removed = await call(tool('remove_row'), { app, table, id, intent: 'Drop it' });
seen.readAfter = await call(tool('read'), { app, sql: select, values: ['Dinner at Mori'] });
seen.missing = await call(tool('update_row'), { app, table, values: {}, intent: 'x' });
seen.calls = [];
for (const { name, arguments: args } of plan.calls ?? []) {
  try {
    seen.calls.push(await call(name, args));
  } catch (error) {
    seen.calls.push({ error: error.message });
  }
}
try {
  await client.callTool({ name: 'elsewhere__describe', arguments: {} });
  seen.unreached = 'answered';
} catch (error) {
  seen.unreached = error.message;
}
await client.close();
process.stdout.write(JSON.stringify(seen) + '\n');
