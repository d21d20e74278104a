// Rules for files dropped or pasted into the composer.
import { SUPPORTED_FILE_EXTENSIONS, SUPPORTED_FILE_TYPE } from '$lib/constants';

/** Pictures embedded in the question itself; every other file is uploaded as a document. */
export const EMBEDDED_PICTURE_TYPES = ['image/gif', 'image/jpeg', 'image/png'];
/** Recordings that are transcribed before the text is uploaded. */
export const TRANSCRIBED_AUDIO_TYPES = ['audio/mpeg', 'audio/wav'];

export function isEmbeddedPicture(file: { type: string }): boolean {
	return EMBEDDED_PICTURE_TYPES.includes(file.type);
}

export function needsTranscription(file: { type: string }): boolean {
	return TRANSCRIBED_AUDIO_TYPES.includes(file.type);
}

/** Whether a document is of a kind the retrieval service knows, by type or by extension. */
export function isKnownDocument(file: { type: string; name: string }): boolean {
	if (SUPPORTED_FILE_TYPE.includes(file.type)) return true;
	const dot = file.name.lastIndexOf('.');
	return dot >= 0 && SUPPORTED_FILE_EXTENSIONS.includes(file.name.slice(dot + 1).toLowerCase());
}

/** A file object with the blob's content and type under a new name. */
export function blobToFile(blob: Blob, name: string): File {
	return new File([blob], name, { type: blob.type });
}

export function readAsDataURL(file: Blob): Promise<string> {
	return new Promise((resolve, reject) => {
		const reader = new FileReader();
		reader.onload = () => resolve(reader.result as string);
		reader.onerror = () => reject(reader.error);
		reader.readAsDataURL(file);
	});
}
