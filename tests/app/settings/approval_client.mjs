// Connects the protocol's official client with the setup line a person copied from the MCP
// page and calls one tool that changes a space; the call waits while tallowin asks the
// person. Prints one JSON object: {"result": <the tool's text>, "isError": <bool>} or
// {"refused": <message>, "status": <HTTP status>}.
//   node approval_client.mjs <file holding the copied line> <tool name> <arguments as JSON>
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import { readFileSync } from 'node:fs';

const line = readFileSync(process.argv[2], 'utf8');
const address = line.match(/--transport http \S+ (\S+)/)[1];
const header = line.match(/--header "([^:]+): ([^"]+)"/);
const transport = new StreamableHTTPClientTransport(new URL(address), {
  requestInit: { headers: { [header[1]]: header[2] } },
});
const client = new Client({ name: 'tallowin-approval-tests', version: '1.0.0' });
try {
  await client.connect(transport);
  const answer = await client.callTool({ name: process.argv[3], arguments: JSON.parse(process.argv[4]) }, undefined,
                                       { timeout: 60000 });
  const text = (answer.content ?? []).map((part) => part.text ?? '').join('\n');
  console.log(JSON.stringify({ result: text, isError: Boolean(answer.isError) }));
  await client.close();
} catch (error) {
  console.log(JSON.stringify({ refused: String(error?.message ?? error), status: error?.code ?? null }));
}
