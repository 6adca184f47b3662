#pragma once
// The arithmetic of one page of a shop list: which entries it shows and how
// many pages there are. A page size below 1 counts as 1; an empty list has
// one (empty) page.
struct ShopPage {
    int page = 1; // counted from 1, as asked
    int pageSize = 1;
    int pages = 1;
    int first = 0; // index of the page's first entry

    static ShopPage Compute(int listSize, int page, int pageSize);
};
