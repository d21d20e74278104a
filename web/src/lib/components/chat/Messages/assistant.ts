/** The assistant's picture beside every answer; a build-time setting. */
export const ASSISTANT_PICTURE_URL: string = import.meta.env.VITE_ASSISTANT_PICTURE_URL || '/favicon.png';
