// Drives the local stack with the official Supabase JavaScript client, unchanged.
// Usage: node check.mjs <base-url> <anon-key> <email> <password>
import { createClient } from '@supabase/supabase-js';
import WebSocket from 'ws';

// Node.js 20 has no global WebSocket; newer realtime-js checks for one before the transport option.
if (!globalThis.WebSocket) globalThis.WebSocket = WebSocket;

const [url, anonKey, email, password] = process.argv.slice(2);
const failures = [];
const check = (ok, what, detail) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || detail === undefined ? '' : ': ' + JSON.stringify(detail)}`);
  if (!ok) failures.push(what);
};
const timeout = (ms, what) => new Promise((_, reject) => setTimeout(() => reject(new Error(`timeout: ${what}`)), ms));

const supabase = createClient(url, anonKey, {
  auth: { persistSession: false, autoRefreshToken: false },
  realtime: { transport: WebSocket },
});

async function main() {
  const { data: signIn, error: signInError } = await supabase.auth.signInWithPassword({ email, password });
  check(!signInError && signIn?.session?.access_token, 'password sign-in', signInError);
  const uid = signIn?.user?.id;

  const wrong = await supabase.auth.signInWithPassword({ email, password: password + 'x' });
  check(wrong.error?.message === 'Invalid login credentials' && wrong.error?.code === 'invalid_credentials',
        'wrong password is refused with the exact text and code', wrong.error);

  const me = await supabase.from('users').select('*').eq('id', uid).single();
  check(!me.error && me.data?.id === uid && typeof me.data.is_active === 'boolean', 'single row of own user', me.error);

  const none = await supabase.from('users').select('*').eq('id', '00000000-0000-0000-0000-000000000000').single();
  check(none.error?.code === 'PGRST116' && none.status === 406, 'single with no row gives PGRST116', none.error);

  const maybe = await supabase.from('merchant_wallets').select('*').eq('merchant_id', uid).maybeSingle();
  check(!maybe.error, 'maybeSingle of the wallet', maybe.error);

  const active = await supabase.from('delivery_requests')
    .select(' *, courier:courier_id ( id, full_name, phone, vehicle_type ) ')
    .eq('merchant_id', uid).in('status', ['assigned', 'accepted', 'picked_up', 'delivering'])
    .order('created_at', { ascending: false, nullsFirst: false });
  check(!active.error && Array.isArray(active.data) && active.data.length > 0, 'active deliveries with embedded courier', active.error);
  check(active.data?.every(r => r.courier === null || typeof r.courier === 'object'), 'embedded courier is an object or null');
  check(active.data?.some(r => r.courier && typeof r.courier.full_name === 'string'), 'some courier embedded with its name');

  const recent = await supabase.from('delivery_requests')
    .select('*,courier:users!courier_id(owner_name,full_name)')
    .eq('merchant_id', uid).gte('created_at', '2000-01-01T00:00:00')
    .order('created_at', { ascending: false }).limit(20);
  check(!recent.error && recent.data.length <= 20 && recent.data.length > 0, 'embed by table!fk with limit', recent.error);

  const inserted = await supabase.from('orders').insert({
    restaurant_id: uid, courier_id: null, customer_name: 'Ayşe Yılmaz', customer_phone: '+90 555 000 00 00',
    delivery_address: 'Moda Cd. 1, Kadıköy', customer_location: { latitude: 40.98, longitude: 29.03 },
    items: [{ name: 'Lahmacun', quantity: 2, price: 120.0, note: null }], subtotal: 204, delivery_fee: 36,
    total_amount: 240, status: 'pending', payment_method: 'cash', payment_status: 'pending',
    commission_type: 'percentage', commission_value: 15.0, commission_snapshot_date: '2026-12-15T10:00:00.000',
  }).select().single();
  check(!inserted.error && inserted.data?.id && inserted.data.items[0].quantity === 2, 'insert with representation', inserted.error);

  const updated = await supabase.from('orders').update({ status: 'preparing' }).eq('id', inserted.data?.id).select();
  check(!updated.error && updated.data?.[0]?.status === 'preparing', 'update with filter', updated.error);

  const selfApprove = await supabase.from('users').update({ status: 'approved' }).eq('id', uid).select();
  check(selfApprove.error !== null, 'self-approval is refused', selfApprove);

  // Realtime: a subscriber on the merchant's deliveries hears an insert.
  const heard = new Promise((resolve) => {
    const channel = supabase.channel('deliveries')
      .on('postgres_changes', { event: '*', schema: 'public', table: 'delivery_requests', filter: `merchant_id=eq.${uid}` },
          (payload) => resolve({ payload, channel }))
      .subscribe(async (status, err) => {
        if (status === 'SUBSCRIBED') {
          const ins = await supabase.from('delivery_requests').insert({
            merchant_id: uid, package_count: 1, declared_amount: 100, notes: 'js', status: 'assigned',
            pickup_location: { latitude: 40.99, longitude: 29.02 },
          });
          check(!ins.error, 'insert of a delivery request', ins.error);
        } else if (status === 'CHANNEL_ERROR' || status === 'TIMED_OUT') {
          check(false, `realtime subscription ${status}`, err?.message);
        }
      });
  });
  try {
    const { payload, channel } = await Promise.race([heard, timeout(10000, 'realtime event')]);
    check(payload.eventType === 'INSERT' && payload.new?.merchant_id === uid && payload.new?.notes === 'js',
          'realtime insert event reaches the subscriber', payload);
    await supabase.removeChannel(channel);
  } catch (e) {
    check(false, 'realtime insert event reaches the subscriber', e.message);
  }

  const out = await supabase.auth.signOut();
  check(!out.error, 'sign-out', out.error);
}

main().catch((e) => { check(false, 'unexpected exception', e.stack || String(e)); })
  .finally(() => {
    console.log(failures.length ? `${failures.length} check(s) failed` : 'all checks passed');
    process.exit(failures.length ? 1 : 0);
  });
