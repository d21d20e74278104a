// Cuts the chosen square out of a picture and encodes it as PNG, for the profile picture.

export interface PixelArea {
	x: number;
	y: number;
	width: number;
	height: number;
}

/** Profile pictures are shown at most a few dozen pixels wide; larger ones only cost upload time. */
const MAX_SIDE = 512;

function loadImage(src: string): Promise<HTMLImageElement> {
	return new Promise((resolve, reject) => {
		const image = new Image();
		image.onload = () => resolve(image);
		image.onerror = () => reject(new Error('the picture could not be read'));
		image.src = src;
	});
}

export async function cropToPng(src: string, area: PixelArea): Promise<Blob> {
	const image = await loadImage(src);
	const side = Math.max(1, Math.round(Math.min(area.width, area.height, MAX_SIDE)));
	const canvas = document.createElement('canvas');
	canvas.width = side;
	canvas.height = side;
	const context = canvas.getContext('2d');
	if (!context) throw new Error('no drawing surface available');
	context.imageSmoothingQuality = 'high';
	context.drawImage(image, area.x, area.y, area.width, area.height, 0, 0, side, side);
	return new Promise((resolve, reject) =>
		canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('the picture could not be encoded'))), 'image/png')
	);
}

export function readAsDataURL(file: Blob): Promise<string> {
	return new Promise((resolve, reject) => {
		const reader = new FileReader();
		reader.onload = () => resolve(String(reader.result));
		reader.onerror = () => reject(reader.error ?? new Error('the file could not be read'));
		reader.readAsDataURL(file);
	});
}
