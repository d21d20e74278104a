// The failure forms of the request families that start-up and sign-in rely on.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getBackendConfig } from './index';
import { getSessionUser, userSignUp } from './auths';
import { autoRegisterGuestUser } from './users';

const fetchMock = vi.fn();
const answer = (status: number, body: unknown) =>
	fetchMock.mockResolvedValueOnce(new Response(JSON.stringify(body), { status }));
const unreachable = () => fetchMock.mockRejectedValueOnce(new TypeError('Failed to fetch'));

beforeEach(() => vi.stubGlobal('fetch', fetchMock));
afterEach(() => {
	vi.unstubAllGlobals();
	fetchMock.mockReset();
});

describe('sign-in family (throws detail, nothing when unreachable)', () => {
	it('throws the detail of an error answer', async () => {
		answer(401, { detail: 'Your session has expired or the token is invalid.' });
		await expect(getSessionUser('bad')).rejects.toBe('Your session has expired or the token is invalid.');
	});

	it('throws a typed detail as it is', async () => {
		answer(400, { detail: { type: 'INVALID_PHONE_FORMAT' } });
		await expect(userSignUp('a', 'b', 'c')).rejects.toEqual({ type: 'INVALID_PHONE_FORMAT' });
	});

	it('returns null when the service cannot be reached', async () => {
		unreachable();
		await expect(getSessionUser('t')).resolves.toBeNull();
	});

	it('sends the bearer credential', async () => {
		answer(200, { id: 'u1', role: 'user' });
		await expect(getSessionUser('tok')).resolves.toEqual({ id: 'u1', role: 'user' });
		expect(fetchMock.mock.calls[0][1].headers.Authorization).toBe('Bearer tok');
	});
});

describe('backend configuration (throws the whole error)', () => {
	it('throws the decoded body of an error answer', async () => {
		answer(503, { detail: 'maintenance', code: 7 });
		await expect(getBackendConfig()).rejects.toEqual({ detail: 'maintenance', code: 7 });
	});

	it('throws the network error when unreachable', async () => {
		unreachable();
		await expect(getBackendConfig()).rejects.toBeInstanceOf(TypeError);
	});

	it('sends no credential', async () => {
		answer(200, { name: 'Nuvaro' });
		await getBackendConfig();
		expect(Object.keys(fetchMock.mock.calls[0][1].headers)).not.toContain('Authorization');
	});
});

describe('guest registration (error with detail or a fixed text)', () => {
	it.each([
		['an error answer with detail', () => answer(403, { detail: '注册已关闭' }), '注册已关闭'],
		['an error answer without detail', () => answer(500, {}), '游客注册失败'],
		['an unreachable service', unreachable, '游客注册失败']
	])('fails with %s', async (_name, arrange, message) => {
		arrange();
		await expect(autoRegisterGuestUser()).rejects.toThrow(message);
	});
});
