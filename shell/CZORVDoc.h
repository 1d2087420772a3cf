#pragma once

// The document of the document/view pair: all data lives in the database, so it holds
// nothing and stores nothing.
class CZORVDoc final {};
