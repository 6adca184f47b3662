/*
 * Rounds the page count up: 9 entries at 4 a page make 3 pages, and page 3 starts at index 8.
 */
#include "garden/ShopPage.h"

ShopPage ShopPage::Compute(int listSize, int page, int pageSize) {
    ShopPage result;
    result.page = page;
    result.pageSize = pageSize > 0 ? pageSize : 1;
    result.pages = listSize > 0 ? (listSize - 1) / result.pageSize + 1 : 1;
    result.first = result.pageSize * (page - 1);
    return result;
}
