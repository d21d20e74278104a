// Checks the five dictionaries: complete zh-CN key set, the fixed texts other parts of the
// client depend on, locale-only namespaces, and that every text is a valid ICU message.
import { describe, expect, it } from 'vitest';
import { IntlMessageFormat } from 'intl-messageformat';
import zhCN from './locales/zh-CN.json';
import en from './locales/en.json';
import zhHK from './locales/zh-HK.json';
import zhTW from './locales/zh-TW.json';
import jp from './locales/jp.json';

type Dict = { [key: string]: string | Dict };

const DICTS: Record<string, Dict> = { 'zh-CN': zhCN, en, 'zh-HK': zhHK, 'zh-TW': zhTW, jp };

/** Flattens a nested dictionary to dotted paths -> text; non-string leaves are reported. */
function flatten(dict: Dict, prefix = '', out = new Map<string, unknown>()): Map<string, unknown> {
	for (const [k, v] of Object.entries(dict)) {
		const path = prefix ? `${prefix}.${k}` : k;
		if (v !== null && typeof v === 'object') flatten(v as Dict, path, out);
		else out.set(path, v);
	}
	return out;
}

// Every key of every namespace (union of the five dictionaries). A group is written with a dot.
const KEYS: Record<string, string> = {
	About: 'Version, checking, available, latest, SeeWhatNew, CheckUpdates, OllamaVersion',
	Account:
		'Name, JWTToken, ChangePassword, CurrentPassword, NewPassword, ConfirmPassword, UpdatePassword, Gravatar, successfully, successfullys, failed, faileds, Profile',
	Admin:
		'record, active, removedblack, Permanently, Removed, Nopermission, Usersearch, deleteuser, deletesuser, EditUsers, AdminSettings, Remove, Blacklist, AllUsers, change, Role, Name, Group, Email, Action, profession, successfullyUpdated',
	Advanced:
		'Parameters, KeepAlive, Default, Custom, RequestMode, keepAlive, JSON, RepeatPenalty, RepeatLastN, StopSequence, EnterStopSequence, Seed, EnterSeed',
	App: 'AccountActivation, Contact, AccountStatus, CheckAgain, SignOut, ImportantUpdate, ActionRequired, Illustrate, Settings, database, DownloadDelete, Close, ollamaVersion, notDetected, ModelSelected, filesProcessing, modelNotFound, noTextGenerated, connectionIssue, connectionIssues',
	Audio:
		'Settings, SpeechToText, microphoneAccessDenied, Default, Whisper, ConversationMode, AutoSend, TTSSettings, TextToSpeech, OpenAI, AutoPlayback, SetVoice, SelectVoice, Defaults, ShowParams',
	auth: 'signIn, signUp, illustrate, Name, name, Email, emails, Password, password, createAccount, noAccount, haveAccount, loggedIn, phonePlaceholder, Phone, phoneFormatError, VerificationCode, enterVerificationCode, sendVerificationCode, verificationCodeFormatError, verificationCodeSent, PhoneSignIn, EmailSignIn, termsNotAccepted, enterVerificationCodeError, termsAndConditions, ERROR_MESSAGES.INVALID_CAPTCHA_MATCH, ERROR_MESSAGES.INVALID_CAPTCHA_EXPIRED, ERROR_MESSAGES.INVALID_CAPTCHA_UNUSE, ERROR_MESSAGES.INVALID_CAPTCHA_404, ERROR_MESSAGES.INVALID_CAPTCHA_RESEND_INTERVAL, ERROR_MESSAGES.INVALID_PHONE_FORMAT, ERROR_MESSAGES.ACCESS_PROHIBITED, ERROR_MESSAGES.ENABLE_SIGNUP_CLOSED, ERROR_MESSAGES.SAMPLE_NOT_FOUND, ERROR_MESSAGES.USER_IN_BLACKLISTED_GROUP',
	Connections:
		'Trouble, OllamaURL, WillRequests, model, APIKey, APIURL, OpenAIAPI, CheckUpdates, ClickHelp, verified',
	Database: 'Database, DownloadDatabase',
	documents:
		'Selectfirst, preserve, sharing, personal, upload, my, DownloadSelected, Data, Authorization, ascription, introduction, knowledge, Add, Download, Delete, Remove, resubmit, uploadsuccessful, Downloadfailed, selectfirst, removed, Downloadselected, Downloading, textNumber, DocumentSplitter, DocumentLoader, DocumentName, Selectedstatus, knowledgebase, Existingfiles, Addfiles, Adjacenttext, Maxtext, Textprocessing, SelectedCount, Document, Drag, UploadKnowledge, MyKnowledge, share, Documents, MyDocuments, DocumentSettings, Use, SearchDocument, Selected, delete, Back, Deletefiles, ImportDocumentsMapping, ExportDocumentsMapping, processingFiles, modelNotFound, noTextGenerated, connectionIssue, connectionIssues, ReAdd',
	EditUserModal:
		'NotCreated, used, establish, success, Ourcompany, reason, Passedornot, adopt, refuse, Auditing, passed, AddEmployee, NewAdd, enterprise, ChangeDepartment, department, Group, GroupName, EditUse, Email, Name, NewPassword, Created, NewPhone, Profession, Industry',
	Error:
		'BackendRequired, Oops, SeeInstructions, or, Discord, CheckAgain, ClipboardReadFail, By, passwordMismatch, successfullyUpdated, verified, serverConnectionVerified, maxDownloadLimit, modelInQueue, modelDownloaded, clipboardSuccess, clipboardError, scanComplete, emptyTitle, assistant, user, userMessage, assistantMessage, character, writing, productivity, programming, data analysis, lifestyle, education, business, SearchPrompt',
	firstpage:
		'Davovovo, generation, reliable, private, excellent, Insertion, practical, scene, Signin',
	General:
		'remove, GeneralSettings, EnableNew, Enabled, Disabled, DefaultUser, Pending, User, Admin, JWTExpiration, validUnits, durationExample, expiration, documents, Scan, ChunkParams, ChunkSize, ChunkOverlap, EnterChunkOverlap, PDFExtract, QueryParams, RAGTemplate, ValidUnits',
	Image:
		'Settings, ImageEngine, ImageGeneration, baseUrlRequired, OpenAIAPIKey, AUTOMATICURL, EnterURL, Include, DefaultAutomatic, eg, OpenAIKey, SetDefaultModel, SetImageSize, EnterImageSize, SetSteps, EnterNumber, EnterAPIKey, OpenAI, SetDefault Model, EnterAPI Key',
	input:
		'should_have_value, should_have_value_number, should_have_value_file, empty, email, phone, payPassword, json, string.min, string.max, string.uri, number.min, number.max, number.unsafe, datetime',
	introduce:
		'introduce, user_manual, knowledge, user_management, system, contact, version, Add, first, see, Clicktoadd, Previous, upload, confirm, download, downloads, Select, SmartTreasure, SmartTreasures, Enterprise, introduces, Production, service, services, customization, Collection, intelligent, embrace, security, leakage, realtime, example, controlled, customizations, scene, depth, simple, major, Individual, potential, Alone, insurance, Guide, immediately, Private, Brain, classification, Assisting, habit, about, abouts, Dedicated, main, cooperation, cut-off, customers, build, addition, All, or, Foryou, very, public, Video, contacts, contacs, mailbox, WeChat, exchange, prohibit, staff, staffs, Addemployee, setup, click, preserve, remove, Department, Departments, above, AddDepartment, Addemployees, edit, delete, routine, routines, firsts, elastic, General, interface, interfaces, logo, audio, audios, voice, session, sessions, conversation, regarding, regardings, versioning',
	Modelfiles:
		'loading, MyModelfiles, Back, Name, Nameyourmodelfile, ModelTagName, Addamodeltagname, Description, description, Modelfile, RawFormat, Content, example, Switch, ClickModelfiles, From, WriteModelfile, downloading, ClickHere, SystemPrompt, WritePrompt, ModelfileAdvancedSettings, Custom, Default, Template, WriteTemplate, Parameters, PromptSuggestions, Categories, PullProgress, SaveCreate, WritePromptSuggestion, BuilderMode, missingCategory, modelExists, CreateaModelfile, Customize, ImportModelfiles, ExportModelfiles, LocalModelfilesDetected, SyncAll, Community, DiscoveraModelfile, DiscoverDownload, redirecting, deleted',
	navs: 'nothing, SystemPromptLibrary, Userprompt, library, tooltip, Upgrade, Search, Delete, Reset, all, user, system',
	playground:
		'Playground, Beta, TextCompletion, Chat, SelectModel, System, assistant, Submit, Cancel',
	prompts:
		'MyPrompts, Back, Title, AddShort, Command, ShortSummary, Alphanumeric, Activate, ChatInput., PromptContent, WriteSummary, Format, variable, Make, And, Utilize, ReplacedWithClipboard, SaveCreate, invalidCharacters, Only, ImportPrompts, ExportPrompts, Community, Discover, DiscoverDownload',
	Roles: 'Admin, User, Pending.UnderReview, Pending.Blacklisted, SuperAdmin',
	SettingsModal: 'AdminSettings, General, Users, Database',
	setUp:
		'Loginexpired, Obtaining, crash, Dissatisfied, Detailspreview, Filepreview, shares, Incorrect, should, like, fact, Instructions, Continues, thanks, Pendingprocessing, Completed, last, total, absence, customize, Webs, Local, Uploaddata, handles, inspect, Selectfile, origin, ideal, maximum, rule, segmented, Templates, defaults, subsection, mode, Nextstep, share, reason, preview, wait, prepare, success, Preloading, fail, state, size, schedule, Customization, customs, analysis, Analyzing, network, most, support, drag, custom, Removed, cannots, content, analyze, handle, Source, Pastetext, Staticlinking, Paste, Upload, Importfile, LoginWithAppLabel, YourTranslationKeyForOrvaneLabel, davovovoKnowledgeBase, intranetSearch, publicNetworkSearch, least, source, switchs, sources, Loading, countdown, unregistered, basic, protocol, reading, switch, OK, real, where, validations, blankMessages, industry, validation, blankMessage, position, policy, Suggested, CreatedAt, Deletechat, hasno, record, Nopermission, successful, ClearUnread, Mymessage, cannot, default, Unabletorecord, help, answer, Continue, Info, Generate, no, ok, copy, paste, edit, message, Record, speech, establish, recommendation, more, Replace, Smart, Manuals, Enterprises, or, Configuration, Removeblacklist, Blacklisted, Newdepartment, Newdepartments, Newposition, Newpositions, departments, Position, Private, orvane, dissolutions, Is, dissolution, Dissolve, documents, Knowledge, Confirm, Manual, Enterprise, lookup, Authorization, Knowledgename, Modifying, Usersearch, DeleteKnowledge, modify, authorization, Management, Usermanual, Return, suggest, confirm, Template, Import, Export, personal, department, SetModel, Close, Open, sidebar, language, Settings, Theme, Darke, Light, RoséPine, RoséPineDawn, Notification, On, Off, SystemPrompt, AdvancedParameters, KeepAlive, Hide, Show, Default, Custom, RequestMode, JSON, Seed, StopSequence, Temperature, RepeatLast, ContextLength, MaxTokens, ChatHistory, devices, ImportChats, ImportSuccess, ImportFailed, ExportChats, sure, DeleteChats, ExportAllChats, ResetStorage, General, Connections, Models, Interface, Audio, Images, Chats, Account, About, SelectModel, SetDefault, today, Hello, Document, Collection, warn, inputPlaceholder, listening, prompt, Oops, Web, NewChat, Modelfiles, Prompts, Documents, knowledge, ChatHistoryOff, CloseHistory, outOfSync, EnableChatHistory, AdminPanel, Playground, SignOut, all, search, Add-Ons, AutoCopy, FullScreen, username, AutoModel, CurrentModel, TitlePrompt, explain, Suggestions, Adjusting, Save, interfacePlaceholder, Subtitle, Prompt, ManageOllamaModels, PullOllamaModel, downloading, ClickHere, EnterModelTag, DeleteModel, Experimental, UploadModel, FileMode, URLMode, ClickSelect, DownloadURL, ModelfileContent, GGUFModels, UploadProgress, ManageLiteLLM, AddModel, HideParams, ShowParams, EnterLiteLLM, ModelName, EnterModelName, APIURL, EnterAPIURL, APIKey, EnterAPIKey, APIRPM, EnterAPIRPM, EnterMaxToken, NotWhatAdd, ClickHelp, TitleGeneration, settingsSaved, Response, Clipboard, Updating, SelectInstance, modelExists, modelDeleted, speechRecognition, speechRecognitionError.no-speech, speechRecognitionError.aborted, speechRecognitionError.audio-capture, speechRecognitionError.language-not-supported, speechRecognitionError.network, speechRecognitionError.service-not-allowed, speechRecognitionError.bad-grammar, speechRecognitionError.not-allowed, speechRecognitionError.start-timer-expired, speechRecognitionNotSupported, unknownFileType, fileNotFound, defaultModelUpdated, chooseModelBeforeSaving, copyCode, copied, Cancel, You, Submit, Tags, ClickDocuments, document, AddDocs, EditDoc, NameTag, Title, DocumentSettings, AddMessage, AddFiles, conversation, WhatNew, ReleaseNotes, Okay, Sessionrecord, Uploadfiles, App, SelectChat',
	ShareChatModal: 'Share, Download',
	shipownerRepair:
		'status.to_be_uploaded, status.uploaded, status.upload_error, status.to_be_checked, status.checking, status.checked, status.check_error, status.to_be_edited, status.editing, status.edited, status.to_be_exported, status.exporting, status.exported, status.project_completed, processStatus.start, processStatus.file_pages, processStatus.ocr_pages, processStatus.items_pages, processStatus.process_pages, processStatus.end',
	ShortcutsModal:
		'KeyboardShortcuts, OpenNewChat, FocusChatInput, Copy, CopyLastResponse, ToggleSettings, ToggleSidebar, DeleteChat, ShowShortcuts',
	Users:
		'UserPermissions, AllowChatDeletion, Allow, DontAllow, ManageModels, ModelWhitelisting, Whitelisted'
};

const ALL_KEYS: string[] = Object.entries(KEYS).flatMap(([ns, list]) =>
	list.split(', ').map((k) => `${ns}.${k}`)
);
// Present in the translations only; zh-CN has no text for them.
const NOT_IN_ZH_CN = new Set([
	'Image.SetDefault Model',
	'Image.EnterAPI Key',
	'General.ValidUnits',
	'documents.ReAdd'
]);
// Shown in every locale through the zh-CN fallback.
const ZH_CN_ONLY_NAMESPACES = ['input', 'shipownerRepair'];
// Role names are not translated for these two: "jp" shows Roles.Admin as "管理员".
const ABSENT: Record<string, string[]> = { 'zh-TW': ['Roles'], jp: ['Roles'] };

// Fixed texts the client depends on: key, zh-CN, en (null where only zh-CN is fixed).
const FIXED: [string, string, string | null][] = [
	['setUp.davovovoKnowledgeBase', '知识库查询', 'Knowledge Base Query'],
	['setUp.intranetSearch', '企业内部查询', 'Internal Enterprise Queries'],
	['setUp.publicNetworkSearch', '联网查询', 'Online Query'],
	['setUp.Incorrect', '代码不正确', 'Incorrect code'],
	['setUp.should', '不应该使用记忆', 'Memory should not be used'],
	['setUp.like', '不喜欢这种风格', "I don't like this style"],
	['setUp.fact', '与事实不符', 'Inconsistent with facts'],
	['setUp.Instructions', '未完全遵循指令', 'Not fully following instructions'],
	['ShortcutsModal.KeyboardShortcuts', '键盘快捷键', 'Keyboard shortcuts'],
	['ShortcutsModal.OpenNewChat', '打开新会话', 'Open a new chat'],
	['ShortcutsModal.FocusChatInput', '聚焦会话输入框', 'Focus on the chat input box'],
	['ShortcutsModal.Copy', '复制最后一个代码块', 'Copy the last code block'],
	['ShortcutsModal.CopyLastResponse', '复制最后一个回复', 'Copy the last response'],
	['ShortcutsModal.ToggleSettings', '切换设置', 'Switch Settings'],
	['ShortcutsModal.ToggleSidebar', '切换侧边栏', 'Switch Sidebar'],
	['ShortcutsModal.DeleteChat', '删除会话', 'Delete Chat'],
	['ShortcutsModal.ShowShortcuts', '显示快捷键', 'Show shortcut keys'],
	['setUp.Loading', '登录成功页面加载中...', 'Login successful page loading...'],
	['App.AccountActivation', '帐户激活待定', 'Account activation pending'],
	['App.Contact', '联系管理员获取访问权限', 'Contact the administrator to obtain access permissions'],
	['App.CheckAgain', '再次检查', 'Check Again'],
	['App.SignOut', '退出登录', 'Sign Out'],
	['Error.BackendRequired', '需要后端支持', 'Backend support is required'],
	['Error.CheckAgain', '再次检查', 'Check Again'],
	[
		'auth.ERROR_MESSAGES.ACCESS_PROHIBITED',
		'您没有访问此资源的权限。请与管理员联系以获得帮助。',
		'You do not have permission to access this resource. Please contact your administrator for assistance.'
	],
	[
		'auth.ERROR_MESSAGES.USER_IN_BLACKLISTED_GROUP',
		'抱歉，您已被管理员踢出，如有疑问请联系管理员解决',
		'Sorry, you have been kicked out by the administrator. If you have any questions, please contact the administrator to resolve them.'
	],
	[
		'auth.ERROR_MESSAGES.INVALID_CAPTCHA_EXPIRED',
		'您输入的验证码已过期。请获取一个新的验证码。',
		'The captcha you entered is expired. Please request a new captcha.'
	],
	['auth.ERROR_MESSAGES.ENABLE_SIGNUP_CLOSED', '本部署的私有化平台已禁用新用户注册，请联系管理员。', null],
	['firstpage.Signin', '登录您的账号', 'Log in to your account'],
	['auth.Phone', '手机号码', 'Mobile phone number'],
	['auth.phonePlaceholder', '请输入您的手机号', 'Please enter your phone number'],
	['auth.phoneFormatError', '手机号码格式不正确', 'The format of the mobile phone number is not correct'],
	['auth.VerificationCode', '验证码', 'Verification code'],
	['auth.enterVerificationCode', '请输入手机验证码', 'Please enter the mobile verification code'],
	['auth.verificationCodeFormatError', '验证码格式不正确', 'The CAPTCHA is not in the correct format'],
	['auth.sendVerificationCode', '获取验证码', 'Obtain verification code'],
	['setUp.countdown', '{countdown}秒后重发', null],
	['setUp.reading', '我已阅读并同意', null],
	['setUp.protocol', '《Nuvaro用户协议》', null],
	['setUp.basic', '《Nuvaro基本功能隐私政策》', null],
	['auth.signIn', '登录', 'Sign In'],
	['setUp.unregistered', '未注册的手机号将自动注册。', 'Unregistered phone numbers will be automatically registered.'],
	['setUp.policy', '请先同意用户协议和隐私政策', 'Please agree to the user agreement and privacy policy first'],
	['auth.enterVerificationCodeError', '请输入手机验证码', null],
	['auth.termsNotAccepted', '请阅读并接受', null],
	['setUp.Loginexpired', '您的登录已过期，请重新登录', 'Your login has expired, please log in again'],
	['setUp.SignOut', '退出登录', 'Sign Out'],
	['Account.Profile', '个人资料', 'Personal profile'],
	['setUp.confirm', '确定', null],
	['EditUserModal.Created', '创建于', null],
	['EditUserModal.NotCreated', '未知时间', 'Unknown time'],
	['EditUserModal.Name', '用户名', null],
	['EditUserModal.used', '旧手机号码', null],
	['EditUserModal.NewPhone', '新手机号码', null],
	['setUp.Save', '保存', 'Save'],
	['Account.successfully', '修改成功', null],
	['Account.failed', '修改失败', null],
	['Admin.AllUsers', '所有员工', 'All Users'],
	['Admin.Group', '部门', 'Department'],
	['Admin.AdminSettings', '管理员设置', 'Admin Settings'],
	['Admin.change', 'ⓘ 点击“🖊”可编辑员工信息', null],
	['setUp.all', '全部', null],
	['General.Admin', '管理员', null],
	['General.User', '公司职员', null],
	['General.Pending', '待审核', null],
	['General.remove', '已移除', null],
	['Admin.Usersearch', '搜索用户', null],
	['Admin.Role', '角色', null],
	['Admin.Name', '用户名', null],
	['Admin.profession', '职位', null],
	['Admin.active', '最后活跃', null],
	['Admin.Action', '操作', null],
	['Roles.Admin', '管理员', null],
	['Roles.User', '公司职员', null],
	['Roles.SuperAdmin', '超级管理员', null],
	['Roles.Pending.Blacklisted', '未通过', null],
	['Roles.Pending.UnderReview', '待审核', null],
	['Admin.record', '聊天记录', null],
	['Admin.EditUsers', '编辑用户', null],
	['Admin.Remove', '移出黑名单', null],
	['Admin.deletesuser', '删除用户', null],
	['Admin.deleteuser', '拉黑用户', null],
	['setUp.Nopermission', '你没有权限对当前员工进行操作', null],
	['setUp.Blacklisted', '移除员工', null],
	['setUp.Cancel', '取消', 'Cancel'],
	['Admin.Nopermission', '你没有权限把当前员工拉入黑名单', null],
	['Admin.Removed', '员工已移除', null],
	['setUp.Removeblacklist', '恢复员工', null],
	['Admin.removedblack', '员工已从黑名单移除', null],
	['Admin.Permanently', '员工已永久删除', null],
	['EditUserModal.EditUse', '编辑员工信息', null],
	['EditUserModal.Auditing', '审核员工', null],
	['EditUserModal.Passedornot', '是否通过审核', null],
	['EditUserModal.adopt', '通过', null],
	['EditUserModal.refuse', '拒绝', null],
	['EditUserModal.Email', '邮箱', null],
	['EditUserModal.Group', '部门', null],
	['setUp.departments', '选择部门', null],
	['setUp.Newdepartment', '添加新部门 - 请在下方填写 - 按回车保存', null],
	['setUp.Newdepartments', '请输入新部门', null],
	['setUp.Position', '选择职位', null],
	['setUp.Newposition', '添加新职位 - 请在下方填写 - 按回车保存', null],
	['setUp.Newpositions', '请输入新职位', null],
	['EditUserModal.passed', '不通过原因', null],
	['EditUserModal.Ourcompany', '非本公司员工', null],
	['setUp.hasno', '没有对话', null],
	['EditUserModal.NewAdd', '添加部门', null],
	['EditUserModal.AddEmployee', '添加员工', null],
	['EditUserModal.ChangeDepartment', '修改部门名称', null],
	['setUp.Dissolve', '解散部门', null],
	['setUp.dissolution', '确定解散', null],
	['setUp.Is', '吗?', null],
	['setUp.dissolutions', '解散', null],
	['EditUserModal.department', '编辑部门名称', null],
	['EditUserModal.GroupName', '请填写部门名称', null],
	['EditUserModal.success', '修改成功', null],
	['EditUserModal.establish', '部门创建成功', null],
	['setUp.Configuration', '员工配置部门', null],
	['setUp.personal', '个人', null],
	['setUp.Usersearch', '用户查找', null],
	['setUp.department', '部门', null],
	['SettingsModal.AdminSettings', '管理员设置', 'Admin Settings'],
	['SettingsModal.General', '常规', 'General'],
	['SettingsModal.Users', '用户', 'Users'],
	['General.GeneralSettings', '常规设置', null],
	['General.EnableNew', '启用新注册', null],
	['General.Enabled', '已启用', null],
	['General.Disabled', '已禁用', null],
	['General.DefaultUser', '默认用户角色', null],
	['setUp.Export', '导出用户', null],
	['setUp.Template', '下载模板', null],
	['setUp.Import', '导入用户', null],
	['setUp.suggest', '推荐使用32X32尺寸图片', 'Recommend using 32X32 size images'],
	[
		'documents.processingFiles',
		'哎呀！请耐心等待！您的文件仍在处理中。我们正在将它们处理至完美。请耐心等候，一旦准备好，我们会通知您。',
		'Oh my! Please be patient! Your files are still being processed. We are working on them to perfection. Please be patient and we will notify you once they are ready.'
	],
	['Error.clipboardSuccess', '复制到剪贴板成功！', 'Copy to clipboard successfully!'],
	['Error.clipboardError', '复制到剪贴板失败', null],
	['setUp.Smart', 'Nuvaro', null],
	['setUp.edit', '编辑', 'Edit'],
	['setUp.copy', '复制', 'Copy'],
	['setUp.ok', '好', 'OK'],
	['setUp.no', '不好', 'No'],
	['setUp.thanks', '感谢您的反馈', 'Thank you for your feedback'],
	['setUp.shares', '请与我们分享更多信息：', 'Please share more information with us:'],
	['setUp.copyCode', '复制代码', 'Copy Code'],
	['setUp.copied', '已复制', 'Copied'],
	['setUp.You', '您', 'You'],
	['setUp.Document', '文件', 'Document'],
	['setUp.Collection', '收集', 'Collection'],
	['setUp.Submit', '保存并提交', 'Save & submit'],
	['documents.delete', '删除', 'Delete'],
	['setUp.Hello', '你好', 'Hello'],
	['setUp.today', '今天我能帮你做什么？', 'How can I help you today?'],
	['setUp.inputPlaceholder', '给 Nuvaro 发送消息', 'Send message'],
	['setUp.message', '发送消息', 'Send message'],
	['setUp.AddFiles', '添加文件', 'Add files'],
	['setUp.conversation', '将任何文件拖放到此处以添加到会话', 'Drag and drop any files here to add to conversation'],
	[
		'setUp.unknownFileType',
		"未知文件类型 ''{fileType}''，但将其接受并当作纯文本处理",
		"Unknown file type ''{fileType}'' But accept it and process it as pure text"
	],
	['setUp.fileNotFound', '文件未找到。', 'File not found.'],
	['App.ImportantUpdate', '重要更新', 'Important Update'],
	['App.ActionRequired', '会话记录存储需要您的确认', 'Your confirmation is required for storing chat records.'],
	['App.Settings', '设置 > 会话 > 导入会话', 'Settings>Chat>Import Chat'],
	['App.DownloadDelete', '下载并删除', 'Download and delete'],
	['App.Close', '关闭', 'Close'],
	['Advanced.Seed', '种子', 'Seed'],
	['Advanced.EnterSeed', '输入种子', 'Enter Seed'],
	['Advanced.StopSequence', '停止序列', 'Stop Sequence'],
	['Advanced.EnterStopSequence', '输入停止序列', 'Enter Stop Sequence'],
	['Advanced.RepeatPenalty', '重复惩罚', 'Repeat Penalty'],
	['Advanced.RepeatLastN', '重复最后 N 次', 'Repeat Last N'],
	['setUp.ContextLength', '上下文长度', 'Context Length'],
	['setUp.MaxTokens', '最大请求数', 'MaxTokens'],
	['setUp.Default', '默认', 'Default'],
	['setUp.Custom', '自定义', 'Custom'],
	['playground.Playground', '操场', 'Playground'],
	['playground.Beta', '（测试版）', '（Beta）'],
	['playground.SelectModel', '选择一个模型', 'Select a Model'],
	['playground.Chat', '会话', 'Chat'],
	['playground.TextCompletion', '文本自动完成', 'Automatic text completion'],
	['playground.System', '系统', 'System'],
	['playground.assistant', '你是一个有用的助手。', 'You are a useful assistant.'],
	['Error.user', '用户', 'User'],
	['Error.assistant', '助手', 'Assistant'],
	['Error.userMessage', '在这里输入用户消息', 'Enter user message here'],
	['Error.assistantMessage', '在这里输入助手消息', 'Enter assistant message here'],
	['setUp.AddMessage', '添加消息', 'Add message'],
	['playground.Submit', '提交', 'Submit'],
	['playground.Cancel', '取消', 'Cancel'],
	['prompts.MyPrompts', '我的提示', 'My Prompts'],
	['Error.SearchPrompt', '搜索提示', 'Search Prompt'],
	['prompts.ImportPrompts', '导入提示', 'Import Prompts'],
	['prompts.ExportPrompts', '导出提示', 'Export Prompts'],
	['prompts.Community', '由 Nuvaro 社区制作', null],
	['prompts.Discover', '发现一个提示', 'Discovered a prompt'],
	['prompts.DiscoverDownload', '发现、下载和探索自定义提示', 'Discover, download, and explore custom prompts'],
	['prompts.Alphanumeric', '仅限字母数字和连字符', null],
	['prompts.SaveCreate', '保存并创建', 'Save &Create'],
	[
		'prompts.invalidCharacters',
		'命令字符串中只允许使用字母数字字符和连字符。',
		'Only alphanumeric characters and hyphens are allowed in the command string.'
	],
	['Modelfiles.MyModelfiles', '我的模型文件', 'My Modelfiles'],
	['Modelfiles.CreateaModelfile', '创建模型文件', null],
	['Modelfiles.Customize', '为特定目的定制 Ollama 模型', 'Customize Ollama models for specific purposes'],
	['Modelfiles.deleted', '已删除 {tagName}', '{tagName} has been deleted'],
	['Modelfiles.ImportModelfiles', '导入模型文件', null],
	['Modelfiles.ExportModelfiles', '导出模型文件', null],
	['Modelfiles.SyncAll', '同步所有', 'Sync All'],
	[
		'Modelfiles.missingCategory',
		'哎呀！看起来您忘了选择一个类别。请选择一个类别以完成您的模型文件。',
		null
	],
	[
		'Modelfiles.modelExists',
		"哎呀！看起来你已经有一个名为 ''{tagName}'' 的模型了。请选择一个不同的名称来完成你的模型文件。",
		null
	],
	['documents.noTextGenerated', '网络出现了错误，请再试一次。', 'Oh my! Ollama did not generate any text, please try again.'],
	['documents.connectionIssue', '当前使用人数过多，请稍后再试。', 'Oh, there was an issue connecting to Ollama.'],
	['documents.MyKnowledge', '我的知识库', 'My knowledge base'],
	['documents.share', '共享知识库', 'Shared Knowledge Base'],
	['documents.Add', '新建知识库', 'Add Knowledge Base'],
	[
		'documents.Use',
		'ⓘ 您对下面列出的知识库均具有访问权限，如您需要编辑知识库、查看内容、下载源文档等，请先点选，选中该知识库',
		null
	],
	['documents.knowledge', '知识库', null],
	['documents.introduction', '简介', null],
	['documents.ascription', '归属', null],
	['documents.Authorization', '授权方式', null],
	['Admin.Action', '操作', null],
	['documents.my', '我的', null],
	['setUp.Enterprise', '企业共享', null],
	['setUp.Manual', '手动授权', null],
	['documents.personal', '您还没有个人知识库，可点击上方‘+添加知识库‘进行添加', null],
	['setUp.Enterprises', 'ⓘ 企业共享：只在该企业内部所有人共享此知识库。', null],
	['setUp.Manuals', 'ⓘ 手动授权：在经过此知识库创建者授权后即可获取该知识库信息。', null],
	['setUp.cannot', '知识库名称不能为空', 'The knowledge base name cannot be empty'],
	['setUp.Modifying', '修改知识库信息', null],
	['Modelfiles.Name', '名称', null],
	['setUp.Knowledgename', '请输入知识库名称', null],
	['setUp.lookup', '知识库简介,方便Agent查找', null],
	['setUp.Authorization', '授权方式', null],
	['setUp.authorization', '员工授权', null],
	['documents.preserve', 'ⓘ 选中员工或部门点击保存即可授权', null],
	['documents.DownloadSelected', '下载选中文件', null],
	['documents.knowledgebase', 'ⓘ 选中一到多个文件后可下载源文件，或者点击文件名，查看其内容', null],
	['setUp.Local', '本地上传', null],
	['setUp.Webs', '网页', null],
	['setUp.customize', '自定义', null],
	['documents.Selectedstatus', '选择状态', null],
	['documents.DocumentName', '文档名称', null],
	['setUp.total', '数据总量', null],
	['setUp.last', '最后更新时间', null],
	['setUp.state', '状态', null],
	['setUp.Completed', '已完成', null],
	['setUp.Pendingprocessing', '待处理', null],
	['documents.Download', '下载文档', null],
	['setUp.Continues', '继续上传', null],
	['documents.Deletefiles', '删除文档', null],
	['setUp.absence', '您的知识库中还没有文件，可点击上方‘+新建/导入‘进行添加', null],
	['documents.Downloadfailed', '下载文件失败', 'Download file failed'],
	['documents.uploadsuccessful', '文件上传成功！', 'File upload successful! '],
	['setUp.Detailspreview', '详情预览', null],
	['setUp.Filepreview', '文件预览', null],
	['setUp.crash', '文件获取失败，请重新上传', null],
	['setUp.Obtaining', '文件获取中请稍等片刻', null],
	['setUp.OK', '确定', null],
	['setUp.Confirm', '确定删除', null],
	['setUp.Knowledge', '知识库吗？', null],
	['setUp.documents', '文档吗？', null],
	['setUp.Return', '返回列表', 'Return to List'],
	['documents.Data', '中的内容:', 'Content in:'],
	['documents.Back', '回到顶部', null],
	['Modelfiles.loading', '正在加载文件内容，请稍候...', 'Loading file content, please wait...'],
	['Modelfiles.Content', '内容', null],
	['documents.Selectfirst', '请先选择当前要下载的文件', null],
	['setUp.Images', '图片', null],
	['setUp.Selectfile', '选择文件', null],
	['setUp.inspect', '文件检查', null],
	['setUp.handles', '数据处理', null],
	['setUp.Uploaddata', '上传数据', null],
	['setUp.wait', '等待中', 'Waiting'],
	['setUp.prepare', '准备中', 'Preparing'],
	['setUp.Preloading', '预加载中', 'Preloading'],
	['setUp.success', '成功', 'Success'],
	['setUp.fail', '失败', 'Fail'],
	['setUp.subsection', '自动分段', null],
	['setUp.defaults', 'ⓘ 系统默认分段规则', null],
	['setUp.Templates', '文件模版', null],
	['setUp.segmented', 'ⓘ 采用全文不分段的方式，默认最大3000字', null],
	['setUp.rule', '自定义规则', null],
	['setUp.maximum', 'ⓘ 最大3000字', null],
	['setUp.ideal', '理想分块长度', null],
	['setUp.drag', '点击或拖动文件到此处上传', 'Click or drag the file here to upload'],
	['setUp.support', '支持 .txt, .docx, .csv, .xlsx, .pdf, .md, .html, .pptx 类型文件', null],
	['setUp.most', '最多支持同时 100 个文件上传，单个文件最大 500 MB', null],
	['setUp.network', '网页地址', null],
	['setUp.Staticlinking', '仅支持静态链接，如果上传后数据为空，可能该链接无法被读取', null],
	['setUp.analysis', '解析网页内容', null],
	['setUp.Analyzing', '解析中...', null],
	['setUp.analyze', '该网址已解析，请勿重复提交', null],
	['setUp.content', '网页内容已成功解析并添加', null],
	['setUp.cannots', '无法解析网页内容，请检查网址或稍后重试', null],
	['setUp.customs', '自定义内容', null],
	['setUp.Paste', '粘贴文本内容，前五个字符作为文件名：', null],
	['setUp.Customization', '保存自定义内容', null],
	['setUp.custom', '自定义内容已成功添加', null],
	['setUp.schedule', '文件检查进度', null],
	['setUp.size', '文件大小', null],
	['setUp.preview', '预览', null],
	['setUp.reason', '原因', null],
	['setUp.Removed', '文件已删除', 'File deleted'],
	['setUp.share', '共有', null],
	['setUp.Nextstep', '个文件｜下一步', null],
	[
		'documents.resubmit',
		'文件已经在处理中，请勿重复提交',
		'The file is already in processing, please do not resubmit it'
	],
	['setUp.mode', '数据处理方式', null],
	['setUp.origin', '来源列表', null],
	['setUp.UploadProgress', '上传进度', null],
	['documents.textNumber', '文档数量', null],
	['documents.Downloading', '操作', null],
	['shipownerRepair.status.to_be_uploaded', '待上传', null],
	['shipownerRepair.status.uploaded', '已上传', null],
	['shipownerRepair.status.upload_error', '上传错误', null],
	['shipownerRepair.status.to_be_checked', '待核对', null],
	['shipownerRepair.status.checking', '核对中', null],
	['shipownerRepair.status.checked', '核对完成', null],
	['shipownerRepair.status.check_error', '核对错误', null],
	['shipownerRepair.status.to_be_edited', '待编辑', null],
	['shipownerRepair.status.editing', '编辑中', null],
	['shipownerRepair.status.edited', '编辑完成', null],
	['shipownerRepair.status.to_be_exported', '待导出', null],
	['shipownerRepair.status.exporting', '导出中', null],
	['shipownerRepair.status.exported', '导出完成', null],
	['shipownerRepair.status.project_completed', '项目完成', null],
	['shipownerRepair.processStatus.start', '开始数据处理', null],
	['shipownerRepair.processStatus.file_pages', '提取文件页数', null],
	['shipownerRepair.processStatus.ocr_pages', '提取文本', null],
	['shipownerRepair.processStatus.items_pages', '提取维修项', null],
	['shipownerRepair.processStatus.process_pages', '逐页提取', null],
	['shipownerRepair.processStatus.end', '已完成数据处理', null],
	['navs.Reset', '重置用户提示库', null],
	['navs.Delete', '删除提示库里用户的数据，重置为初始状态', null],
	['navs.Upgrade', '升级系统提示库', null],
	['navs.all', '所有提示库', null],
	['navs.user', '用户提示库', null],
	['navs.system', '系统提示库', null],
	['navs.Search', '搜索提示库', null],
	[
		'navs.library',
		'ⓘ 包含用户提示库（用户所在行业和职位的提示库）和系统提示库（系统内置的所有行业的提示库）',
		null
	],
	[
		'navs.Userprompt',
		'ⓘ 用户提示库：用户在使用过程中系统自学习产生的提示库，与用户所在行业和职位有关。',
		null
	],
	['navs.SystemPromptLibrary', 'ⓘ 系统提示库：预设的系统提示库，面向所有行业的提示库。', null],
	['setUp.establish', '使用本提示词创建会话', 'Create a conversation using this prompt word'],
	['setUp.Mymessage', '我的消息', 'My Message'],
	['setUp.ClearUnread', '清除未读', 'Clear Unread'],
	['setUp.successful', '操作成功', 'Operation successful'],
	['Modelfiles.Back', '返回', 'Back'],
	['navs.nothing', '没有更多了', "There's nothing more left"],
	['input.empty', '此为必填字段', null],
	['input.string.min', '至少有 {min} 个字符', null],
	['input.string.max', '最多不超过 {max} 个字符', null],
	['input.string.uri', '不是有效网址', null],
	['input.number.min', '不小于 {min}', null],
	['input.number.max', '不超过 {max}', null],
	['input.number.unsafe', '数值过大', null],
	['input.email', '请输入合法的邮箱地址', null],
	['input.phone', '请输入合法的电话号码', null],
	['input.payPassword', '请输入6位数字的支付密码', null],
	['input.datetime', '请输入合法的时间', null]
];

// Placeholders a text may use; a text with any other {name} is a typo.
const PLACEHOLDERS = new Set([
	'countdown', 'model', 'modelId', 'modelName', 'modelTag', 'tagName', 'version', 'min', 'max',
	'key', 'error', 'err', 'fileType', 'command', 'prompt', 'appLabel'
]);

const flat = Object.fromEntries(
	Object.entries(DICTS).map(([code, d]) => [code, flatten(d)])
) as Record<string, Map<string, unknown>>;

describe('locale dictionaries', () => {
	it('zh-CN holds exactly the key set (885 keys), nothing more', () => {
		const expected = ALL_KEYS.filter((k) => !NOT_IN_ZH_CN.has(k));
		expect(ALL_KEYS).toHaveLength(889);
		expect(expected).toHaveLength(885);
		const have = [...flat['zh-CN'].keys()];
		expect(expected.filter((k) => !flat['zh-CN'].has(k))).toEqual([]);
		expect(have.filter((k) => !expected.includes(k))).toEqual([]);
	});

	it.each(['en', 'zh-HK', 'zh-TW', 'jp'])('%s holds only known keys, all but the zh-CN-only namespaces', (code) => {
		const have = flat[code];
		const unknown = [...have.keys()].filter((k) => !ALL_KEYS.includes(k));
		expect(unknown).toEqual([]);
		const absent = [...ZH_CN_ONLY_NAMESPACES, ...(ABSENT[code] ?? [])];
		const expected = ALL_KEYS.filter((k) => !absent.includes(k.split('.')[0]));
		expect(expected.filter((k) => !have.has(k))).toEqual([]);
		for (const ns of absent) expect(DICTS[code][ns]).toBeUndefined();
	});

	it.each(Object.keys(DICTS))('%s: every leaf is a non-empty string', (code) => {
		const bad = [...flat[code]].filter(([, v]) => typeof v !== 'string' || v.trim() === '');
		expect(bad).toEqual([]);
	});

	it.each(FIXED)('%s has its fixed texts', (key, zh, enText) => {
		expect(flat['zh-CN'].get(key)).toBe(zh);
		if (enText !== null) expect(flat.en.get(key)).toBe(enText);
	});

	it.each(Object.keys(DICTS))('%s: every text parses as ICU and uses only known placeholders', (code) => {
		const problems: string[] = [];
		for (const [key, text] of flat[code]) {
			try {
				const ast = new IntlMessageFormat(text as string, code === 'jp' ? 'ja' : code).getAst();
				for (const el of ast) {
					// The product-name text keeps its literal ${APP_NAME}, as the source text has it.
					const ok = PLACEHOLDERS.has((el as { value?: string }).value ?? '') || (el as { value?: string }).value === 'APP_NAME';
					if (el.type === 1 && !ok) problems.push(`${key}: {${el.value}}`);
				}
			} catch (e) {
				problems.push(`${key}: ${(e as Error).message}`);
			}
		}
		expect(problems).toEqual([]);
	});

	it.each(Object.keys(DICTS).filter((c) => c !== 'zh-CN'))(
		'%s uses the same placeholders as zh-CN for each key',
		(code) => {
			// The translations spell the product name out instead of the zh-CN ${APP_NAME}.
			const names = (t: string) =>
				[...t.matchAll(/\{(\w+)\}/g)]
					.map((m) => m[1])
					.filter((n) => n !== 'APP_NAME')
					.sort()
					.join(',');
			const diff = [...flat[code]]
				.filter(([k, t]) => flat['zh-CN'].has(k) && names(t as string) !== names(flat['zh-CN'].get(k) as string))
				.map(([k]) => k);
			expect(diff).toEqual([]);
		}
	);

	it('formats the texts with placeholders as the callers see them', () => {
		const fmt = (code: string, key: string, values: Record<string, string | number>) =>
			new IntlMessageFormat(flat[code].get(key) as string, 'zh-CN').format(values);
		expect(fmt('zh-CN', 'setUp.unknownFileType', { fileType: 'x' })).toBe(
			"未知文件类型 'x'，但将其接受并当作纯文本处理"
		);
		expect(fmt('en', 'setUp.unknownFileType', { fileType: 'x' })).toBe(
			"Unknown file type 'x' But accept it and process it as pure text"
		);
		expect(fmt('zh-CN', 'Modelfiles.modelExists', { tagName: 'm:1' })).toContain("名为 'm:1' 的模型");
		expect(fmt('zh-CN', 'setUp.countdown', { countdown: 60 })).toBe('60秒后重发');
		expect(fmt('zh-CN', 'input.string.max', { max: 30 })).toBe('最多不超过 30 个字符');
	});

	it('one zh-CN text carries the literal ${APP_NAME}', () => {
		const withName = [...flat['zh-CN'].values()].filter((t) => (t as string).includes('${APP_NAME}'));
		expect(withName).toHaveLength(1);
	});
});
