// An outside Ember+ consumer for the provider tests: connects to host:port, runs the steps given
// as JSON and writes one JSON line per result on standard output.
//
//   node consumer.js HOST PORT '[{"op":"tree"}, {"op":"set","path":"0.0.6","value":5}, ...]'
//
// Steps:
//   tree                      the whole tree, expanded: {"op":"tree","elements":[...]}
//   get    path               one element as the consumer holds it now
//   set    path value         sets the value; the answer is the value the provider reports
//   invoke path args          args: [{"type":"STRING","value":"..."}]; the invocation result
//   watch  path               from now on every value of that parameter: {"op":"update",...}
//   wait   ms                 idles
//   status                    {"op":"status","connected":true|false}
// Every line carries "t", the milliseconds since the start. With TK_EMBER_TRACE set, every
// message the consumer sends is written too ({"op":"trace","sent":hex}).
'use strict'

const { EmberClient } = require('emberplus-connection')

const started = Date.now()
const out = (o) => process.stdout.write(JSON.stringify({ t: Date.now() - started, ...o }) + '\n')

function summary(path, node) {
    const c = node.contents || {}
    const e = { path, type: c.type, identifier: c.identifier, description: c.description }
    if (c.type === 'PARAMETER') {
        e.parameterType = c.parameterType
        e.value = Buffer.isBuffer(c.value) ? { octets: c.value.toString('hex') } : c.value
        e.minimum = c.minimum
        e.maximum = c.maximum
        e.access = c.access
        e.enumeration = c.enumeration
    } else if (c.type === 'FUNCTION') {
        e.args = (c.args || []).map((a) => ({ type: a.type, name: a.name }))
    }
    return e
}

function collect(prefix, children, list) {
    for (const key of Object.keys(children || {}).sort((a, b) => Number(a) - Number(b))) {
        const node = children[key]
        const path = prefix === '' ? key : prefix + '.' + key
        list.push(summary(path, node))
        collect(path, node.children, list)
    }
}

const withTimeout = (promise, ms, what) =>
    Promise.race([
        promise,
        new Promise((_, reject) => setTimeout(() => reject(new Error(what + ' timed out')), ms)),
    ])

async function step(client, s) {
    switch (s.op) {
        case 'tree': {
            const req = await client.getDirectory(client.tree)
            await withTimeout(req.response, 5000, 'root directory')
            await withTimeout(client.expand(client.tree), 20000, 'expand')
            const elements = []
            collect('', client.tree, elements)
            out({ op: 'tree', elements })
            return
        }
        case 'get': {
            const node = await client.getElementByPath(s.path)
            out({ op: 'get', element: node ? summary(s.path, node) : null })
            return
        }
        case 'set': {
            const node = await client.getElementByPath(s.path)
            if (!node) throw new Error('no element ' + s.path)
            const req = await client.setValue(node, s.value)
            const answer = await withTimeout(req.response, 4000, 'set ' + s.path)
            out({ op: 'set', path: s.path, value: answer && answer.contents ? answer.contents.value : null })
            return
        }
        case 'invoke': {
            const node = await client.getElementByPath(s.path)
            if (!node) throw new Error('no element ' + s.path)
            const req = await client.invoke(node, ...(s.args || []))
            const result = await withTimeout(req.response, 4000, 'invoke ' + s.path)
            out({ op: 'invoke', path: s.path, id: result.id, success: result.success })
            return
        }
        case 'watch': {
            await client.getElementByPath(s.path, (node) => {
                const c = node.contents || {}
                const value = Buffer.isBuffer(c.value) ? { octets: c.value.toString('hex') } : c.value
                out({ op: 'update', path: s.path, value })
            })
            out({ op: 'watching', path: s.path })
            return
        }
        case 'wait':
            await new Promise((resolve) => setTimeout(resolve, s.ms))
            return
        case 'status':
            out({ op: 'status', connected: client.connected })
            return
        default:
            throw new Error('unknown step ' + s.op)
    }
}

async function main() {
    const [host, port, steps] = process.argv.slice(2)
    const client = new EmberClient(host, Number(port), 3000)
    client.on('error', (e) => out({ op: 'clienterror', message: String(e && e.message) }))
    client.on('disconnected', () => out({ op: 'disconnected' }))
    if (process.env.TK_EMBER_TRACE) {
        const send = client._client.sendBER.bind(client._client)
        client._client.sendBER = (b) => {
            out({ op: 'trace', sent: b.toString('hex') })
            return send(b)
        }
    }
    const failed = await client.connect()
    if (failed) {
        out({ op: 'error', message: 'connect: ' + String(failed.message || failed) })
        process.exit(2)
    }
    out({ op: 'connected' })
    // Paths are found from the top: the top directory first.
    try {
        const req = await client.getDirectory(client.tree)
        await withTimeout(req.response, 5000, 'root directory')
    } catch (e) {
        out({ op: 'error', step: 'root', message: String(e && e.message) })
    }
    let code = 0
    for (const s of JSON.parse(steps || '[]')) {
        try {
            await step(client, s)
        } catch (e) {
            out({ op: 'error', step: s.op, path: s.path, message: String(e && e.message) })
            code = 1
        }
    }
    out({ op: 'done' })
    await client.disconnect()
    process.exit(code)
}

main().catch((e) => {
    out({ op: 'error', message: String(e && e.stack) })
    process.exit(3)
})
