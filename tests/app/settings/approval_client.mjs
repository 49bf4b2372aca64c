// Connects the protocol's official client with the setup line a person copied from the MCP
// page and calls one tool that changes a space; the call waits while tallowin asks the
// person. Prints one JSON object: {"result": <the tool's text>, "isError": <bool>} or
// {"refused": <message>, "status": <HTTP status>}.
//   node approval_client.mjs <file holding the copied line> <tool name> <arguments as JSON>
import { printAsCopiedLineClient } from './copied_line_client.mjs';

await printAsCopiedLineClient('tallowin-approval-tests', async (client) => {
  const answer = await client.callTool({ name: process.argv[3], arguments: JSON.parse(process.argv[4]) }, undefined,
                                       { timeout: 60000 });
  const text = (answer.content ?? []).map((part) => part.text ?? '').join('\n');
  return { result: text, isError: Boolean(answer.isError) };
});
