-- Tables the merchant panel shares with the platform, with the row-level security that the
-- local stack enforces in its own code (localstack/rest/access_rules.cpp). Keep both in step.

create table if not exists public.users (
  id text primary key,
  role text,
  business_name text,
  owner_name text,
  full_name text,
  email text,
  phone text,
  address text,
  business_address text,
  business_phone text,
  city text,
  district text,
  postal_code text,
  delivery_radius double precision,
  current_location jsonb,
  commission_settings jsonb,
  payment_settings jsonb,
  tax_info jsonb,
  tax_number text,
  tax_office text,
  is_active boolean,
  status text,
  rejection_reason text,
  last_login timestamp,
  created_at timestamp default now(),
  updated_at timestamp,
  is_available boolean,
  vehicle_type text,
  average_rating double precision,
  total_ratings integer
);

create table if not exists public.delivery_requests (
  id text primary key default gen_random_uuid()::text,
  merchant_id text references public.users(id) on delete cascade,
  courier_id text references public.users(id) on delete set null,
  package_count integer,
  declared_amount double precision,
  notes text,
  pickup_location jsonb,
  merchant_commission_rate double precision,
  merchant_payment_due double precision,
  courier_commission_rate double precision,
  courier_payment_due double precision,
  system_commission double precision,
  status text,
  created_at timestamp default now(),
  delivered_at timestamp,
  courier_name text
);

create table if not exists public.financial_transactions (
  id text primary key default gen_random_uuid()::text,
  user_id text references public.users(id) on delete cascade,
  amount double precision,
  type text,
  description text,
  status text,
  created_at timestamp default now()
);

create table if not exists public.merchant_wallets (
  id text primary key default gen_random_uuid()::text,
  merchant_id text references public.users(id) on delete cascade,
  balance double precision,
  pending_balance double precision,
  total_earnings double precision,
  total_commissions double precision,
  total_withdrawals double precision,
  created_at timestamp default now(),
  updated_at timestamp
);

create table if not exists public.payment_transactions (
  id text primary key default gen_random_uuid()::text,
  merchant_id text references public.users(id) on delete cascade,
  type text,
  amount double precision,
  commission_amount double precision,
  status text,
  order_id text,
  created_at timestamp default now()
);

create table if not exists public.orders (
  id text primary key default gen_random_uuid()::text,
  restaurant_id text references public.users(id) on delete cascade,
  courier_id text references public.users(id) on delete set null,
  customer_name text,
  customer_phone text,
  delivery_address text,
  customer_location jsonb,
  items jsonb,
  subtotal double precision,
  delivery_fee double precision,
  total_amount double precision,
  status text,
  payment_method text,
  payment_status text,
  commission_type text,
  commission_value double precision,
  commission_snapshot_date timestamp,
  created_at timestamp default now(),
  updated_at timestamp,
  accepted_at timestamp,
  picked_up_at timestamp,
  delivered_at timestamp,
  cancelled_at timestamp,
  platform text,
  customer_district text,
  customer_city text
);

-- Row-level security: a merchant reads and writes only its own rows and may read couriers.
alter table public.users enable row level security;
alter table public.delivery_requests enable row level security;
alter table public.financial_transactions enable row level security;
alter table public.merchant_wallets enable row level security;
alter table public.payment_transactions enable row level security;
alter table public.orders enable row level security;

create policy users_read on public.users for select to authenticated
  using (id = auth.uid()::text or role = 'courier');
create policy users_apply on public.users for insert to authenticated
  with check (id = auth.uid()::text
              and role in ('merchant','restaurant','market','cafe','bakery','grocery','hardware',
                           'pharmacy','butcher','florist','petshop','industrial','other')
              and coalesce(status, 'pending') = 'pending'
              and coalesce(is_active, false) = false);
create policy users_profile on public.users for update to authenticated
  using (id = auth.uid()::text) with check (id = auth.uid()::text);
-- Only profile columns may be changed by the merchant itself.
revoke update on public.users from authenticated;
grant update (business_name, owner_name, phone, address, business_address, business_phone,
              last_login, updated_at) on public.users to authenticated;
alter table public.users alter column status set default 'pending';
alter table public.users alter column is_active set default false;

create policy deliveries_read on public.delivery_requests for select to authenticated
  using (merchant_id = auth.uid()::text);
create policy deliveries_call on public.delivery_requests for insert to authenticated
  with check (merchant_id = auth.uid()::text);

create policy transactions_read on public.financial_transactions for select to authenticated
  using (user_id = auth.uid()::text);
create policy transactions_add on public.financial_transactions for insert to authenticated
  with check (user_id = auth.uid()::text);

create policy wallets_read on public.merchant_wallets for select to authenticated
  using (merchant_id = auth.uid()::text);
create policy payments_read on public.payment_transactions for select to authenticated
  using (merchant_id = auth.uid()::text);

create policy orders_read on public.orders for select to authenticated
  using (restaurant_id = auth.uid()::text);
create policy orders_add on public.orders for insert to authenticated
  with check (restaurant_id = auth.uid()::text);
create policy orders_change on public.orders for update to authenticated
  using (restaurant_id = auth.uid()::text) with check (restaurant_id = auth.uid()::text);

-- Realtime: deletes are matched on the whole old row, as the local stack does.
alter table public.delivery_requests replica identity full;
alter publication supabase_realtime add table public.delivery_requests;
