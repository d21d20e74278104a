import { describe, expect, it } from 'vitest';
import {
	addApiKeyFailureText,
	countdownMaxFrom,
	isValidApiKey,
	isValidCode,
	isValidPhone,
	moveHandle,
	releaseHandle,
	remainingCountdown
} from './validation';

describe('isValidPhone', () => {
	it.each([
		['13812345678', true],
		['19999999999', true],
		['12812345678', false], // second digit 2
		['10812345678', false],
		['1381234567', false], // ten digits
		['138123456789', false], // twelve digits
		['23812345678', false],
		['1381234567a', false],
		[' 13812345678', false],
		['', false]
	])('%j -> %s', (phone, valid) => {
		expect(isValidPhone(phone)).toBe(valid);
	});
});

describe('isValidCode', () => {
	it.each([
		['123456', true],
		['000000', true],
		['12345', false],
		['1234567', false],
		['12345a', false],
		['12 456', false],
		['', false]
	])('%j -> %s', (code, valid) => {
		expect(isValidCode(code)).toBe(valid);
	});
});

describe('isValidApiKey', () => {
	const k36 = 'a'.repeat(36);
	it.each([
		[k36, true],
		[`  ${k36}\t`, true],
		[`  ${'a'.repeat(35)}  `, false],
		['a'.repeat(37), false],
		[`${'a'.repeat(17)}  ${'a'.repeat(17)}`, true], // inner blanks count
		['', false]
	])('%j -> %s', (key, valid) => {
		expect(isValidApiKey(key)).toBe(valid);
	});
});

describe('countdownMaxFrom', () => {
	it.each([
		[90, 90],
		[0, 0],
		[30.5, 60],
		['90', 60],
		[undefined, 60],
		[null, 60]
	])('resend_interval %j -> %i', (interval, max) => {
		expect(countdownMaxFrom(interval)).toBe(max);
	});
});

describe('remainingCountdown', () => {
	const created = 1_700_000_000;
	const at = (seconds: number) => (created + seconds) * 1000;
	it.each([
		['a reload 20 s after the request', created, 60, at(20), 40],
		['right at the request', created, 60, at(0), 60],
		['part of a second counts as a whole one', created, 60, at(20.3), 40],
		['one second before the end', created, 60, at(59), 1],
		['at the end', created, 60, at(60), 0],
		['long after', created, 60, at(3600), 0],
		['the server interval', created, 90, at(20), 70],
		['server clock ahead of ours', created, 60, at(-5), 60],
		['no record', undefined, 60, at(20), 0],
		['created_at 0', 0, 60, at(20), 0]
	])('%s', (_name, createdAt, max, now, expected) => {
		expect(remainingCountdown(createdAt, max, now)).toBe(expected);
	});
});

describe('slide check', () => {
	const track = { sliderWidth: 200, handleWidth: 40 };
	it.each([
		[0, 100, 100],
		[100, 100, 160],
		[50, -80, 0],
		[0, 154, 154]
	])('moving from %i by %i stops at %i', (from, dx, to) => {
		expect(moveHandle(from, dx, track)).toBe(to);
	});
	it.each([
		[154, 0, false],
		[155, 160, true],
		[160, 160, true],
		[0, 0, false],
		[80, 0, false]
	])('released at %i settles at %i (passed %s)', (at, position, passed) => {
		expect(releaseHandle(at, track)).toEqual({ position, passed });
	});
});

describe('addApiKeyFailureText', () => {
	it.each([
		['新增 API Key 失败: UNIQUE constraint on api_key: value is not null', '该 API Key 已关联其他账号，无法重复设置'],
		['新增 API Key 失败: api_key already set', '新增 API Key 失败: api_key already set'],
		['新增 API Key 失败: null', '新增 API Key 失败: null'],
		['新增 API Key 失败', '新增 API Key 失败'],
		['', '新增失败'],
		[undefined, '新增失败']
	])('%j -> %j', (message, shown) => {
		expect(addApiKeyFailureText(message)).toBe(shown);
	});
});
