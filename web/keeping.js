// The editor's work kept in the browser (IndexedDB), so that a reload or a
// closed tab loses nothing: the text, the form of its file and whether it
// was changed since it was last opened or saved. One record, written at
// most once a second while the user types.

const databaseName = 'quillet';
const storeName = 'work';
const recordKey = 'editor';
const keepEveryMs = 1000;

function request(made) {
    return new Promise((resolve, reject) => {
        made.onsuccess = () => resolve(made.result);
        made.onerror = () => reject(made.error);
    });
}

function openDatabase() {
    const opening = indexedDB.open(databaseName, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore(storeName);
    return request(opening);
}

export class Keeping {
    /// `refused(error)` is told, once, when the browser will not keep the work.
    constructor(refused) {
        this.refused = refused;
        this.database = null;
        this.timer = null;
        this.take = null;  // gives the record to keep
        this.failed = false;
    }

    /// The record kept last time, or null on a first visit; null too when
    /// the browser keeps nothing.
    async load() {
        try {
            this.database = await openDatabase();
            // Another tab that clears or upgrades the store is not held up.
            this.database.onversionchange = () => {
                this.database.close();
                this.database = null;
            };
            const store = this.database.transaction(storeName).objectStore(storeName);
            return (await request(store.get(recordKey))) ?? null;
        } catch (error) {
            this.fail(error);
            return null;
        }
    }

    /// Keeps what `take()` gives within a second; later calls before then
    /// are one write.
    soon(take) {
        this.take = take;
        if (this.timer !== null || this.failed) return;
        this.timer = setTimeout(() => {
            this.timer = null;
            this.write(this.take());
        }, keepEveryMs);
    }

    async write(record) {
        if (this.database === null || this.failed) return;
        try {
            const transaction = this.database.transaction(storeName, 'readwrite');
            transaction.objectStore(storeName).put(record, recordKey);
            await new Promise((resolve, reject) => {
                transaction.oncomplete = resolve;
                transaction.onerror = () => reject(transaction.error);
                transaction.onabort = () => reject(transaction.error);
            });
            document.body.dataset.kept = String(Date.now());
        } catch (error) {
            this.fail(error);
        }
    }

    fail(error) {
        if (this.failed) return;
        this.failed = true;
        this.refused(error);
    }
}
