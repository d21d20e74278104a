// One application-wide emitter. An event reaches only the listeners subscribed when it is raised.

export type BusEventType = 'newChat' | 'createAgent';
export interface BusEvent {
	type: BusEventType;
	payload: { msg: string };
}
type Listener = (event: BusEvent) => void;

const listeners = new Set<Listener>();

export const eventBus = {
	emit(type: BusEventType, payload: { msg: string }) {
		for (const listener of [...listeners]) listener({ type, payload });
	},
	/** Returns the function that unsubscribes. */
	subscribe(listener: Listener): () => void {
		listeners.add(listener);
		return () => listeners.delete(listener);
	}
};
